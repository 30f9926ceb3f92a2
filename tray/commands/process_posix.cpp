/*
 * Starts children through one spawn helper and collects their status with waitpid. runCommand
 * waits on the calling thread and turns the status into success or an error text; startDetached
 * leaves the wait to a detached thread and returns the process id.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "common/system/spawn_setup.h"
#include "tray/commands/commands.h"
#include "tray/commands/process.h"

extern char** environ;  // handed on to the child unread

namespace tellora::tray::commands {

namespace {

Result<pid_t> spawnProgram(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return Fail("exec: no command");
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  // These pointers lead into the strings of argvText, so that list must be complete before they
  // are taken and must outlive the spawn call. The closing null marks the end of the arguments.
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  sys::SpawnSetup setup;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    setup.OpenNull(fd, fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message is made from the result and not
  // from errno.
  int failed = ::posix_spawnp(&pid, program.c_str(), setup.Actions(), setup.Attributes(),
                              argv.data(), environ);
  if (failed != 0) return Fail("exec: \"" + program + "\": " + std::strerror(failed));
  return pid;
}

Result<int> waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal handler can interrupt the wait; that is no failure, so the call is repeated.
    if (errno != EINTR) return Fail(std::string("wait: ") + std::strerror(errno));
  }
  return status;
}

}  // namespace

Status runCommand(const std::string& command) {
  Result<pid_t> pid = spawnProgram(command, {});
  if (!pid) return Fail(pid.error());
  Result<int> status = waitFor(*pid);
  if (!status) return Fail(status.error());
  // The exit code has a meaning only after a normal exit. Without WUNTRACED, waitpid does not
  // report stopped children, so what remains at the end is a death by signal.
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
  if (WIFEXITED(*status)) {
    return Fail(command + ": exit status " + std::to_string(WEXITSTATUS(*status)));
  }
  return Fail(command + ": killed by signal " + std::to_string(WTERMSIG(*status)));
}

Result<pid_t> startDetached(const std::string& program, const std::vector<std::string>& args) {
  Result<pid_t> pid = spawnProgram(program, args);
  if (!pid) return pid;
  try {
    std::thread([child = *pid] { (void)waitFor(child); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child still runs and is reaped when the tray ends.
  }
  return pid;
}

}  // namespace tellora::tray::commands
