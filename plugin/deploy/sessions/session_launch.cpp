#include "plugin/deploy/sessions/session_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "plugin/deploy/sessions/launch_child.h"
#include "plugin/deploy/sessions/process_handle.h"

namespace tellora::plugin::deploy::sessions {

namespace {

using launch::ChildReport;
using std::chrono::steady_clock;

constexpr const char* kPath = "/usr/local/bin:/usr/bin:/bin";

struct Pipe {
  sys::UniqueFd read;
  sys::UniqueFd write;
};

Result<Pipe> MakePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Fail(std::string("pipe: ") + std::strerror(errno));
  return Pipe{sys::UniqueFd(fds[0]), sys::UniqueFd(fds[1])};
}

// What the new processes reported, read until the pipe's end (the program's execution closes
// the last write end) or the deadline: the program's process id, and the step that failed, if
// one did.
struct Reports {
  std::optional<pid_t> started;
  std::optional<ChildReport> failure;
  bool truncated = false;  // a report was cut short: a process died while writing it
  bool ended = false;      // the pipe came to its end before the deadline
};

// Waits for `fd` to be readable until `deadline`; false once it has passed.
Result<bool> ReadableBefore(int fd, steady_clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return Fail(std::string("poll: ") + std::strerror(errno));
  }
}

Result<Reports> ReadReports(int fd, steady_clock::time_point deadline) {
  Reports reports;
  ChildReport report{};
  auto* bytes = reinterpret_cast<char*>(&report);
  std::size_t got = 0;
  for (;;) {
    Result<bool> readable = ReadableBefore(fd, deadline);
    if (!readable) return Fail(readable.error());
    if (!*readable) return reports;
    ssize_t n = ::read(fd, bytes + got, sizeof report - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(std::string("read: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
    if (got < sizeof report) continue;
    if (report.step == launch::kStarted) {
      reports.started = static_cast<pid_t>(report.value);
    } else {
      reports.failure = report;
    }
    got = 0;
  }
  reports.truncated = got != 0;
  reports.ended = true;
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

std::string Seconds(std::chrono::seconds time) { return std::to_string(time.count()) + " s"; }

// What became of a launch.
struct Supervised {
  Result<Reports> reports;
  LaunchedProgram program;
  bool ranInTime = false;
  bool intermediateClean = false;
};

// Reads the reports until the program runs or the deadline passes. A program that has not run
// by then is killed while the intermediate process still holds its id, and the intermediate
// process too; then the intermediate process is let go (by closing `release`) and waited for.
Supervised Supervise(pid_t intermediate, const sys::UniqueFd& reports, sys::UniqueFd release,
                     steady_clock::time_point deadline) {
  Supervised launch{.reports = ReadReports(reports.Get(), deadline),
                    .program = {},
                    .ranInTime = false,
                    .intermediateClean = false};
  if (launch.reports && launch.reports->started) {
    launch.program.pid = *launch.reports->started;
    launch.program.handle = OpenProcessHandle(launch.program.pid);
  }
  launch.ranInTime = launch.reports && launch.reports->ended;
  if (!launch.ranInTime) {
    if (launch.program.pid > 0) SignalProcess(launch.program.handle, launch.program.pid, SIGKILL);
    ::kill(intermediate, SIGKILL);  // not yet waited for: the id is still the child's
  }
  release.Reset();
  launch.intermediateClean = IntermediateExitedCleanly(intermediate);
  return launch;
}

// The launch's result; `context` says what was launched for whom.
Result<LaunchedProgram> Conclude(const std::string& context, Supervised launch) {
  if (!launch.reports) return Fail(context + ": " + launch.reports.error().Text());
  if (const auto& failure = launch.reports->failure) {
    return Fail(context + ": " + launch::StepName(failure->step) + ": " +
                std::strerror(failure->value));
  }
  if (!launch.ranInTime) {
    return Fail(context + ": the program did not run within " + Seconds(kLaunchDeadline));
  }
  if (launch.reports->truncated || !launch.intermediateClean || !launch.reports->started) {
    return Fail(context + ": the new process ended before its program ran");
  }
  return std::move(launch.program);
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

Result<LaunchedProgram> launchInSession(const UserSession& session, const std::string& program,
                                        const std::vector<std::string>& args) {
  std::string context = "fork/exec " + program + " as user " + session.user;
  // Relative to what? The new process starts in the user's home folder.
  if (!program.starts_with('/')) return Fail(context + ": not an absolute path");
  launch::LaunchPlan plan =
      launch::MakeLaunchPlan(session, program, args, sessionEnvironment(session));
  Result<Pipe> reportPipe = MakePipe();
  if (!reportPipe) return Fail(context + ": " + reportPipe.error().Text());
  Result<Pipe> releasePipe = MakePipe();
  if (!releasePipe) return Fail(context + ": " + releasePipe.error().Text());
  const auto deadline = steady_clock::now() + kLaunchDeadline;
  pid_t intermediate = ::fork();
  if (intermediate < 0) return Fail(context + ": fork: " + std::strerror(errno));
  if (intermediate == 0) {
    launch::RunIntermediate(plan, reportPipe->write.Get(), releasePipe->read.Get());
  }
  reportPipe->write.Reset();
  releasePipe->read.Reset();
  return Conclude(
      context, Supervise(intermediate, reportPipe->read, std::move(releasePipe->write), deadline));
}

}  // namespace tellora::plugin::deploy::sessions
