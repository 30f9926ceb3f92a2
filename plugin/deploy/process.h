// The process table and process control, and ending the tray's processes.
//
// processList and processManager are the seams to the operating system; the
// operations below take them as parameters so tests can pass their own.
// Thread-safety: the system implementations keep no state and may be used from
// any thread; getProcesses and killProcesses are safe when their interfaces are.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/deploy/command.h"

namespace tellora::plugin::deploy {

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

// The processes whose executable path ends with "/" + one of `programNames`, in
// table order, once per matching name; processes whose path can't be read are
// skipped. An error only when the table can't be read.
Result<std::vector<Process>> getProcesses(const std::vector<std::string>& programNames,
                                          processList& p);

// Kills every process running `exeFilePath` or `exeFilePath` + ".bak" (a path
// suffix, so every user's copy of the tray). An error only when the process
// table can't be read; processes that can't be found or killed are passed over.
Status killProcesses(const std::string& exeFilePath, processList& p, processManager& m,
                     log::Log& log);

}  // namespace tellora::plugin::deploy
