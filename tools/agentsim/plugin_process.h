// The plugin as a child process of the agent.
// Thread-safety: one owner drives it; Wait and Interrupt may be called from any task.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/error/error.h"

namespace tellora::agentsim {

class PluginProcess {
 public:
  // Starts `arguments[0]` with those arguments in `workingDirectory`.
  static Result<std::unique_ptr<PluginProcess>> Start(const std::string& workingDirectory,
                                                      const std::vector<std::string>& arguments);
  ~PluginProcess();  // ends a plugin that still runs

  int Pid() const { return pid_; }
  // The exit status (128 + signal number after a signal), or nothing while it runs.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  void Signal(int signal);

 private:
  PluginProcess() = default;

  int pid_ = -1;
  std::thread reaper_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::optional<int> status_;  // guarded by mutex_
};

}  // namespace tellora::agentsim
