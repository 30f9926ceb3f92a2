// The system's process table and process control, shared by the plugin and the
// tray. processList and processManager are the seams to the operating system;
// code that uses them takes them as parameters so tests can pass their own.
// Thread-safety: the system implementations keep no state and may be used from
// any thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/system/command.h"

namespace tellora::sys {

struct Process {
  pid_t Pid = 0;
  uid_t Uid = 0;  // the owner's numeric user id
  bool operator==(const Process&) const = default;
};

class processList {
 public:
  virtual ~processList() = default;
  // Every process of the system, or an error when the table can't be read.
  virtual Result<std::vector<Process>> Processes() = 0;
  // The full path of the process's executable.
  virtual Result<std::string> Exe(const Process& process) = 0;
};

class processManager {
 public:
  virtual ~processManager() = default;
  // A handle on the running process `pid`, or an error when there is none.
  virtual Result<Process> FindProcess(pid_t pid) = 0;
  // Sends the kill signal (SIGKILL).
  virtual Status Kill(const Process& process) = 0;
};

// The system's process table, read below `root`.
std::unique_ptr<processList> psProcessList(const SystemRoot& root = {});
std::unique_ptr<processManager> osProcessManager();

}  // namespace tellora::sys
