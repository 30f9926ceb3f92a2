#include "plugin/deploy/sessions/session_launch.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tellora::plugin::deploy::sessions {

namespace {

constexpr const char* kPath = "/usr/local/bin:/usr/bin:/bin";
constexpr int kSetupFailed = 127;

// The steps of the new process that can fail, reported back by number.
enum Step : std::int32_t {
  kFork,
  kErrorPipe,
  kSetsid,
  kSetgroups,
  kSetgid,
  kSetuid,
  kIdentity,
  kChdir,
  kStandardStreams,
  kDescriptors,
  kExecve,
  // Not a failure: the intermediate process names the program's process.
  kStarted,
};

const char* StepName(std::int32_t step) {
  switch (step) {
    case kFork:
      return "fork";
    case kErrorPipe:
      return "error pipe";
    case kSetsid:
      return "setsid";
    case kSetgroups:
      return "setgroups";
    case kSetgid:
      return "setgid";
    case kSetuid:
      return "setuid";
    case kIdentity:
      return "identity check";
    case kChdir:
      return "chdir";
    case kStandardStreams:
      return "standard streams";
    case kDescriptors:
      return "descriptors";
    case kExecve:
      return "execve";
    case kStarted:
      return "started";
  }
  return "setup";
}

// One report of the new processes: a failed step with its errno, or kStarted with the
// program's process id.
struct ChildReport {
  std::int32_t step;
  std::int32_t value;
};

// What the new process needs, built before forking: between fork and exec only
// async-signal-safe calls are allowed, so no allocation and no user database there.
struct Plan {
  std::vector<std::string> argText;
  std::vector<std::string> envText;
  std::vector<char*> argv;
  std::vector<char*> envp;
  std::vector<gid_t> groups;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;
};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The user's supplementary groups with the primary group, as the user database lists them.
std::vector<gid_t> GroupsOf(const UserSession& session) {
  if (session.user.empty()) return {session.gid};
  int capacity = 32;
  std::vector<gid_t> groups(capacity);
  for (;;) {
    int count = capacity;
    if (::getgrouplist(session.user.c_str(), session.gid, groups.data(), &count) >= 0) {
      groups.resize(count);
      return groups;
    }
    capacity = count > capacity ? count : capacity * 2;
    groups.resize(capacity);
  }
}

[[noreturn]] void Report(int fd, Step step, int error) {
  ChildReport failure{step, error};
  ssize_t ignored = ::write(fd, &failure, sizeof failure);
  (void)ignored;
  ::_exit(kSetupFailed);
}

void ResetSignals() {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The system calls themselves, not the C library's wrappers: those hand the new identity to
// every thread of the process through the library's list of threads, which a copy of a
// threaded process may still carry (a copy made by a fork that ran no fork handlers), and
// then wait forever for threads that are not there. This process has one thread.
int SetGroups(const std::vector<gid_t>& groups) {
  return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
}
int SetGid(gid_t gid) { return static_cast<int>(::syscall(SYS_setgid, gid)); }
int SetUid(uid_t uid) { return static_cast<int>(::syscall(SYS_setuid, uid)); }

// Gives up the caller's groups and user for the session user's, and proves there
// is no way back: a process that could become root again must not run.
void DropRights(const Plan& plan, int fd) {
  // A plugin run by the session's own user (on a developer's desktop, say) has no other
  // rights to give up, and no right to change its groups.
  if (::geteuid() != 0 && ::getuid() == plan.uid && ::geteuid() == plan.uid) return;
  if (SetGroups(plan.groups) != 0) Report(fd, kSetgroups, errno);
  if (SetGid(plan.gid) != 0) Report(fd, kSetgid, errno);
  if (SetUid(plan.uid) != 0) Report(fd, kSetuid, errno);
  if (::getuid() != plan.uid || ::geteuid() != plan.uid || ::getgid() != plan.gid ||
      ::getegid() != plan.gid) {
    Report(fd, kIdentity, EPERM);
  }
  if (plan.uid != 0 && SetUid(0) == 0) Report(fd, kIdentity, EPERM);
}

void StandardStreamsToNull(int fd) {
  int null = ::open("/dev/null", O_RDWR);
  if (null < 0) Report(fd, kStandardStreams, errno);
  for (int stream = 0; stream <= 2; ++stream) {
    if (::dup2(null, stream) < 0) Report(fd, kStandardStreams, errno);
  }
  if (null > 2) ::close(null);
}

// Every descriptor above the standard streams closes at exec, whoever opened it
// and however; the error pipe is one of them, which is how success is seen.
void CloseInheritedAtExec(int fd) {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) Report(fd, kDescriptors, errno);
  rlim_t last = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536 ? 65536 : limit.rlim_cur;
  for (int other = 3; static_cast<rlim_t>(other) < last; ++other) {
    ::fcntl(other, F_SETFD, FD_CLOEXEC);
  }
}

[[noreturn]] void RunProgram(const Plan& plan, int fd) {
  ResetSignals();
  if (fd <= 2) {
    // The standard streams are about to be replaced; keep the pipe out of their way.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) Report(fd, kErrorPipe, errno);
    fd = moved;
  }
  if (::setsid() < 0) Report(fd, kSetsid, errno);
  DropRights(plan, fd);
  // As the user: a home folder the user can't enter is not one to start in.
  if (plan.home.empty() || ::chdir(plan.home.c_str()) != 0) {
    if (::chdir("/") != 0) Report(fd, kChdir, errno);
  }
  StandardStreamsToNull(fd);
  CloseInheritedAtExec(fd);
  ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  Report(fd, kExecve, errno);
}

// The intermediate process names the program's process and leaves at once, so the program
// is re-parented to the system's reaper and never becomes the caller's zombie.
[[noreturn]] void Detach(const Plan& plan, int fd) {
  // _Fork runs no fork handlers: this process is a copy of a threaded one.
  pid_t pid = ::_Fork();
  if (pid < 0) Report(fd, kFork, errno);
  if (pid == 0) RunProgram(plan, fd);
  // A report this small is written whole, never interleaved with the program's own.
  ChildReport started{kStarted, static_cast<std::int32_t>(pid)};
  ssize_t ignored = ::write(fd, &started, sizeof started);
  (void)ignored;
  ::_exit(0);
}

Plan MakePlan(const UserSession& session, const std::string& program,
              const std::vector<std::string>& args) {
  Plan plan;
  plan.uid = session.uid;
  plan.gid = session.gid;
  plan.home = session.home;
  plan.argText.push_back(program);
  plan.argText.insert(plan.argText.end(), args.begin(), args.end());
  plan.envText = sessionEnvironment(session);
  plan.argv = Pointers(plan.argText);
  plan.envp = Pointers(plan.envText);
  plan.groups = GroupsOf(session);
  return plan;
}

// What the new processes reported, read to the end of the pipe (the program's execution
// closes the last end): the program's process id, and the step that failed, if one did.
struct Reports {
  std::optional<pid_t> started;
  std::optional<ChildReport> failure;
  bool truncated = false;  // a report was cut short: a process died while writing it
};

Result<Reports> ReadReports(int fd) {
  Reports reports;
  ChildReport report{};
  auto* bytes = reinterpret_cast<char*>(&report);
  std::size_t got = 0;
  for (;;) {
    ssize_t n = ::read(fd, bytes + got, sizeof report - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(std::string("read: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
    if (got < sizeof report) continue;
    if (report.step == kStarted) {
      reports.started = static_cast<pid_t>(report.value);
    } else {
      reports.failure = report;
    }
    got = 0;
  }
  reports.truncated = got != 0;
  return reports;
}

// The intermediate process's end; a caller that ignores SIGCHLD has none to wait for.
bool IntermediateExitedCleanly(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno == EINTR) continue;
    return errno == ECHILD;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::vector<std::string> sessionEnvironment(const UserSession& session) {
  std::vector<std::string> env{
      "HOME=" + (session.home.empty() ? std::string("/") : session.home),
      "USER=" + session.user,
      "LOGNAME=" + session.user,
      "SHELL=" + (session.shell.empty() ? std::string("/bin/sh") : session.shell),
      std::string("PATH=") + kPath,
  };
  if (!session.display.empty()) env.push_back("DISPLAY=" + session.display);
  if (!session.xauthority.empty()) env.push_back("XAUTHORITY=" + session.xauthority);
  if (!session.waylandDisplay.empty()) {
    env.push_back("WAYLAND_DISPLAY=" + session.waylandDisplay);
    // Should the X server refuse the tray, Qt goes on to the compositor itself.
    env.push_back(session.display.empty() ? "QT_QPA_PLATFORM=wayland"
                                          : "QT_QPA_PLATFORM=xcb;wayland");
  }
  env.push_back("XDG_RUNTIME_DIR=" + session.runtimeDir);
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + session.busAddress);
  env.push_back("XDG_SESSION_ID=" + session.sessionId);
  env.insert(env.end(), session.locale.begin(), session.locale.end());
  return env;
}

Result<pid_t> launchInSession(const UserSession& session, const std::string& program,
                              const std::vector<std::string>& args) {
  std::string context = "fork/exec " + program + " as user " + session.user;
  // Relative to what? The new process starts in the user's home folder.
  if (!program.starts_with('/')) return Fail(context + ": not an absolute path");
  Plan plan = MakePlan(session, program, args);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Fail(context + ": pipe: " + std::strerror(errno));
  pid_t pid = ::fork();
  if (pid < 0) {
    int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return Fail(context + ": fork: " + std::strerror(error));
  }
  if (pid == 0) {
    ::close(fds[0]);
    Detach(plan, fds[1]);
  }
  ::close(fds[1]);
  Result<Reports> reports = ReadReports(fds[0]);
  ::close(fds[0]);
  bool clean = IntermediateExitedCleanly(pid);
  if (!reports) return Fail(context + ": " + reports.error().Text());
  if (const auto& failure = reports->failure) {
    return Fail(context + ": " + StepName(failure->step) + ": " + std::strerror(failure->value));
  }
  if (reports->truncated || !clean || !reports->started) {
    return Fail(context + ": the new process ended before its program ran");
  }
  return *reports->started;
}

}  // namespace tellora::plugin::deploy::sessions
