/*
 * Runs a program as a child process and turns its end into either its output or one line of error
 * text. Run resolves the name, makes a pipe each for standard output and standard error, spawns
 * the child on them, drains both and only then waits for the exit status. Draining comes first
 * because a child blocked on a full pipe would never exit. The environment's PATH plays no part in
 * the lookup: only the runner's own folders count.
 */
#include "common/system/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "common/system/spawn_setup.h"
#include "common/system/system_error.h"
#include "common/system/unique_fd.h"

extern char** environ;  // handed on to the child unread

namespace tellora::sys {

namespace {

// The folders the system keeps its programs in.
constexpr std::array<std::string_view, 4> kProgramFolders = {"/usr/bin", "/bin", "/usr/sbin",
                                                             "/sbin"};

using Fd = UniqueFd;

// Owns both ends, so an early return in Run closes whatever was already made.
struct Pipe {
  Fd read;
  Fd write;
};

Result<Pipe> MakePipe() {
  int fds[2];
  // pipe2 sets close-on-exec as it creates the ends, leaving no moment in which a process started
  // by another thread could inherit one and hold the pipe open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return Fail(SystemError("pipe", errno));
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// Reads both pipes to their end, whichever the child writes first.
Status Drain(Fd& out, Fd& err, std::string& outText, std::string& errText) {
  std::array<pollfd, 2> fds{{{out.Get(), POLLIN, 0}, {err.Get(), POLLIN, 0}}};
  std::array<std::string*, 2> texts{&outText, &errText};
  char buffer[4096];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return Fail(SystemError("poll", errno));
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A pipe with nothing to report is skipped, since reading it would block while the child may
      // be filling the other one.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // poll ignores negative descriptors, so a finished pipe drops out here; left in, its
        // hang-up would wake poll again and again. The loop ends once both are -1.
        fds[i].fd = -1;
        continue;
      }
      texts[i]->append(buffer, static_cast<std::size_t>(n));
    }
  }
  return {};
}

// Gives the raw wait status, which Outcome takes apart; a signal that interrupts the wait just
// starts it again.
Result<int> WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Fail(SystemError("wait", errno));
  }
  return status;
}

// The error of a child that ended with `status`, or none when it succeeded.
Status Outcome(const std::string& command, int status, std::string errText) {
  // The text names the command as the caller gave it, not the path found: status 3 with "no such
  // job\n" on standard error makes "tool: exit status 3: no such job".
  std::string text;
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return {};
    text = command + ": exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    // waitpid was called without options, so stopped children aren't reported and what is left
    // here is death by a signal.
    text = command + ": killed by signal " + std::to_string(WTERMSIG(status));
  }
  while (!errText.empty() && (errText.back() == '\n' || errText.back() == '\r')) {
    errText.pop_back();
  }
  // Keeps the message short however much the child wrote: at most 512 bytes, from the start.
  if (!errText.empty()) text += ": " + errText.substr(0, 512);
  return Fail(text);
}

Result<pid_t> Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const Pipe& out, const Pipe& err) {
  SpawnSetup setup;
  setup.OpenNull(STDIN_FILENO, O_RDONLY);
  setup.Duplicate(out.write.Get(), STDOUT_FILENO);
  setup.Duplicate(err.write.Get(), STDERR_FILENO);
  std::vector<std::string> argvText{program.string()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of argvText, so argvText must be complete before this loop;
  // adding to it later could move the strings and leave the pointers dangling.
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int failed = ::posix_spawn(&pid, argvText[0].c_str(), setup.Actions(), setup.Attributes(),
                             argv.data(), environ);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (failed != 0) return Fail(SystemError("fork/exec", program.string(), failed));
  return pid;
}

}  // namespace

std::filesystem::path SystemRoot::Join(std::string_view absolutePath) const {
  // An absolute right-hand side would replace Folder altogether: "/tmp/root" / "/usr/bin" is
  // "/usr/bin". With the slashes stripped it becomes "/tmp/root/usr/bin".
  std::string_view relative = absolutePath;
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return Folder / relative;
}

std::vector<std::filesystem::path> systemProgramFolders(const SystemRoot& root) {
  std::vector<std::filesystem::path> folders;
  for (std::string_view folder : kProgramFolders) folders.push_back(root.Join(folder));
  return folders;
}

CommandRunner::CommandRunner(std::vector<std::filesystem::path> searchFolders)
    : searchFolders_(std::move(searchFolders)) {}

Result<std::filesystem::path> CommandRunner::Find(const std::string& command) const {
  // A command with a slash is taken as a path and not checked here; if it can't be run, the error
  // comes from Spawn.
  if (command.find('/') != std::string::npos) return std::filesystem::path(command);
  for (const std::filesystem::path& folder : searchFolders_) {
    std::filesystem::path candidate = folder / command;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return Fail("exec: \"" + command + "\": executable file not found");
}

Result<std::string> CommandRunner::Run(const std::string& command,
                                       const std::vector<std::string>& args) const {
  Result<std::filesystem::path> program = Find(command);
  if (!program) return Fail(program.error());
  Result<Pipe> out = MakePipe();
  if (!out) return Fail(out.error());
  Result<Pipe> err = MakePipe();
  if (!err) return Fail(err.error());
  Result<pid_t> pid = Spawn(*program, args, *out, *err);
  if (!pid) return Fail(pid.error());
  // The read ends see their end only when no write end is open anywhere. If the parent kept its
  // own copies, Drain would wait forever.
  out->write.Reset(-1);
  err->write.Reset(-1);
  std::string outText, errText;
  Status drained = Drain(out->read, err->read, outText, errText);
  // Waits before looking at `drained`, so that the child's status is collected even when draining
  // failed.
  Result<int> status = WaitFor(*pid);
  if (!drained) return Fail(drained.error());
  if (!status) return Fail(status.error());
  if (Status ok = Outcome(command, *status, std::move(errText)); !ok) return Fail(ok.error());
  if (!outText.empty() && outText.back() == '\n') outText.pop_back();
  return outText;
}

Result<std::string> execCommand(const CommandRunner& runner, const std::string& command,
                                const std::vector<std::string>& args) {
  return runner.Run(command, args);
}

}  // namespace tellora::sys
