#include "tools/agentsim/plugin_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace tellora::agentsim {

Result<std::unique_ptr<PluginProcess>> PluginProcess::Start(
    const std::string& workingDirectory, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  // Only the standard streams, as an agent would hand over: the simulator's own sockets are
  // none of the plugin's business, and the checks look for descriptors the plugin leaks.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::unique_ptr<PluginProcess> process(new PluginProcess());
  int failed = posix_spawn(&process->pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return Fail("cannot start " + arguments[0] + ": " + std::strerror(failed));

  process->reaper_ = std::thread([p = process.get()] {
    int raw = 0;
    while (waitpid(p->pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    {
      std::lock_guard lock(p->mutex_);
      p->status_ = status;
    }
    p->ended_.notify_all();
  });
  return process;
}

PluginProcess::~PluginProcess() {
  if (pid_ > 0 && !Wait(std::chrono::milliseconds(0))) {
    Signal(SIGTERM);
    if (!Wait(std::chrono::seconds(5))) Signal(SIGKILL);
  }
  if (reaper_.joinable()) reaper_.join();
}

std::optional<int> PluginProcess::Wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  ended_.wait_for(lock, limit, [this] { return status_.has_value(); });
  return status_;
}

void PluginProcess::Signal(int signal) {
  std::lock_guard lock(mutex_);
  // A plugin that never started has no pid: kill(-1) would signal every process we may.
  if (!status_ && pid_ > 0) kill(pid_, signal);
}

}  // namespace tellora::agentsim
