#include "plugin/deploy/sessions/session_launch.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/keyctl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "common/testing/testing.h"
#include "plugin/deploy/sessions/process_test_support.h"

namespace tellora::plugin::deploy::sessions {
namespace {

namespace fs = std::filesystem;
using test_support::EndsProcessesOf;
using test_support::Eventually;
using test_support::LiveProcessesOf;
using test_support::StateOf;
using test_support::UnusedUid;

UserSession X11Session() {
  return UserSession{.sessionId = "c7",
                     .user = "alice",
                     .uid = 1000,
                     .gid = 1000,
                     .home = "/home/alice",
                     .shell = "/bin/zsh",
                     .display = ":0",
                     .waylandDisplay = "",
                     .runtimeDir = "/run/user/1000",
                     .busAddress = "unix:path=/run/user/1000/bus",
                     .xauthority = {},
                     .locale = {}};
}

TEST(SessionEnvironmentTest, HoldsTheSessionsVariablesOnly) {
  UserSession wayland = X11Session();
  wayland.display.clear();
  wayland.waylandDisplay = "wayland-0";
  UserSession both = X11Session();
  both.waylandDisplay = "wayland-1";
  UserSession bare = X11Session();
  bare.home.clear();
  bare.shell.clear();
  UserSession withCookies = X11Session();
  withCookies.xauthority = "/run/user/1000/gdm/Xauthority";
  UserSession german = X11Session();
  german.locale = {"LANG=de_DE.UTF-8", "LC_TIME=de_AT.UTF-8"};

  struct Case {
    const char* name;
    UserSession session;
    std::vector<std::string> env;
  };
  const std::vector<std::string> common = {"HOME=/home/alice", "USER=alice", "LOGNAME=alice",
                                           "SHELL=/bin/zsh", "PATH=/usr/local/bin:/usr/bin:/bin"};
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const std::vector<std::string> tail = {"XDG_RUNTIME_DIR=/run/user/1000",
                                         "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                                         "XDG_SESSION_ID=c7"};
  const Case cases[] = {
      {"x11", X11Session(), with(with(common, {"DISPLAY=:0"}), tail)},
      {"wayland", wayland,
       with(with(common, {"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"}), tail)},
      {"wayland with an X server", both,
       with(
           with(common, {"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1", "QT_QPA_PLATFORM=xcb;wayland"}),
           tail)},
      {"an X cookie file", withCookies,
       with(with(common, {"DISPLAY=:0", "XAUTHORITY=/run/user/1000/gdm/Xauthority"}), tail)},
      {"the user's locale", german,
       with(with(common, {"DISPLAY=:0"}), with(tail, {"LANG=de_DE.UTF-8", "LC_TIME=de_AT.UTF-8"}))},
      {"no home or shell", bare,
       with({"HOME=/", "USER=alice", "LOGNAME=alice", "SHELL=/bin/sh",
             "PATH=/usr/local/bin:/usr/bin:/bin", "DISPLAY=:0"},
            tail)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sessionEnvironment(c.session), c.env);
  }
}

TEST(LaunchInSessionTest, RefusesARelativeProgramPath) {
  Result<LaunchedProgram> launched = launchInSession(X11Session(), "bin/tellora-tray", {});
  ASSERT_FALSE(launched.has_value());
  EXPECT_EQ(launched.error().Text(),
            "fork/exec bin/tellora-tray as user alice: not an absolute path");
}

// What the probe wrote: "name=value" lines, with the repeated "env" and "arg" lines kept apart.
struct ProbeReport {
  std::map<std::string, std::string> values;
  std::vector<std::string> env;
  std::vector<std::string> args;
};

ProbeReport ParseReport(const std::string& text) {
  ProbeReport report;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t separator = line.find_first_of("=:");
    std::string name = line.substr(0, separator);
    std::string value = separator == std::string::npos ? "" : line.substr(separator + 1);
    if (name == "env") {
      report.env.push_back(value);
    } else if (name == "arg") {
      report.args.push_back(value);
    } else {
      // "/proc/self/status" puts blanks after its colon.
      std::size_t start = value.find_first_not_of(" \t");
      report.values[name] = start == std::string::npos ? "" : value.substr(start);
    }
  }
  return report;
}

// Holds a write lease on a file: whoever opens it, to execute it too, waits until the lease is
// given up, as on a file system that stopped answering.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : previous_(::signal(SIGIO, SIG_IGN)),  // the lease's break is announced with SIGIO
        fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
  }
  ~HeldFile() {
    Release();
    if (fd_ >= 0) ::close(fd_);
    ::signal(SIGIO, previous_);
  }
  bool Held() const { return held_; }
  void Release() {
    if (held_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    held_ = false;
  }

 private:
  sighandler_t previous_;
  int fd_;
  bool held_ = false;
};

// Launches need root (only root can become another user), and a folder everyone
// may enter holding a copy of the probe and a folder everyone may write to.
class RootLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "launching as another user needs root";
    Result<Account> nobody = systemAccount(65534);
    if (!nobody) GTEST_SKIP() << "no account with uid 65534";
    nobody_ = SessionOf(*nobody);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(dir_ / "out");
    fs::permissions(dir_ / "out", fs::perms::all);
    probe_ = (dir_ / "probe").string();
    fs::copy_file(TELLORA_SESSION_PROBE, probe_);
    fs::permissions(probe_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  static UserSession SessionOf(const Account& account) {
    std::string runtime = "/run/user/" + std::to_string(account.uid);
    return UserSession{.sessionId = "c" + std::to_string(account.uid),
                       .user = account.name,
                       .uid = account.uid,
                       .gid = account.gid,
                       .home = account.home,
                       .shell = account.shell,
                       .display = ":5",
                       .waylandDisplay = "",
                       .runtimeDir = runtime,
                       .busAddress = "unix:path=" + runtime + "/bus",
                       .xauthority = {},
                       .locale = {}};
  }

  // The probe's report; it runs detached, so wait for its file (renamed into place whole).
  ProbeReport WaitForReport(const fs::path& file) {
    Eventually([&] { return fs::exists(file); });
    const std::string text = ::tellora::testing::ReadText(file.string());
    EXPECT_FALSE(text.empty()) << "the probe wrote no report to " << file;
    return ParseReport(text);
  }

  ::tellora::testing::ScratchFolder scratch_;
  fs::path dir_ = scratch_.Path();
  std::string probe_;
  UserSession nobody_;
};

// The caller's state that must not reach the program: an extra environment
// variable, a descriptor open across exec, a blocked and an ignored signal, and
// supplementary groups (root's own among them).
class CallerLeftovers {
 public:
  CallerLeftovers() {
    groups_.resize(NGROUPS_MAX);
    groups_.resize(std::max(::getgroups(static_cast<int>(groups_.size()), groups_.data()), 0));
    const gid_t rootGroups[] = {0, 4, 27};
    EXPECT_EQ(::setgroups(3, rootGroups), 0);
    ::setenv("TELLORA_SESSIONS_TEST_SECRET", "root-only", 1);
    fd_ = ::open("/dev/null", O_RDONLY);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &usr1, &mask_);
    hup_ = ::signal(SIGHUP, SIG_IGN);
  }
  ~CallerLeftovers() {
    ::signal(SIGHUP, hup_);
    ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
    ::close(fd_);
    ::unsetenv("TELLORA_SESSIONS_TEST_SECRET");
    ::setgroups(groups_.size(), groups_.data());
  }

 private:
  std::vector<gid_t> groups_;
  int fd_ = -1;
  sigset_t mask_{};
  sighandler_t hup_ = SIG_DFL;
};

TEST_F(RootLaunchTest, RunsDetachedAsTheSessionUserWithNothingOfTheCaller) {
  fs::path report = dir_ / "out" / "report";
  Result<LaunchedProgram> launched = Fail("not launched");
  {
    CallerLeftovers leftovers;
    launched = launchInSession(nobody_, probe_, {report.string(), "two words", "$HOME"});
    ASSERT_TRUE(launched.has_value()) << launched.error().Text();
  }
  // The intermediate process is reaped and the program is someone else's child.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  ProbeReport got = WaitForReport(report);
  std::string uid = std::to_string(nobody_.uid);
  std::string gid = std::to_string(nobody_.gid);
  EXPECT_EQ(got.values["uid"], uid);
  EXPECT_EQ(got.values["euid"], uid);
  EXPECT_EQ(got.values["gid"], gid);
  EXPECT_EQ(got.values["egid"], gid);
  EXPECT_EQ(got.values["groups"], gid) << "no group of the caller may remain";
  EXPECT_EQ(got.values["pid"], std::to_string(launched->pid)) << "the launch names the program";
  EXPECT_EQ(got.values["sessionLeader"], "1");
  EXPECT_NE(got.values["ppid"], std::to_string(::getpid()));
  EXPECT_EQ(got.values["cwd"], "/") << "nobody's home does not exist";
  EXPECT_EQ(got.values["fds"], "0,1,2");
  for (const char* stream : {"stream0", "stream1", "stream2"}) {
    EXPECT_EQ(got.values[stream], "/dev/null") << stream;
  }
  EXPECT_EQ(got.values["SigBlk"], "0000000000000000");
  EXPECT_EQ(got.values["SigIgn"], "0000000000000000");
  EXPECT_EQ(got.args, (std::vector<std::string>{"two words", "$HOME"}));
  EXPECT_EQ(got.env, sessionEnvironment(nobody_));
}

// Once the new process is the user's, before it runs the program, the user may stop it, and its
// home folder or the program's file system may stop answering. The launch waits a few seconds
// at most, then ends the process as root.
TEST_F(RootLaunchTest, AProgramThatDoesNotRunInTimeIsEndedAndTheLaunchFails) {
  const uid_t stranger = UnusedUid();
  UserSession session = SessionOf(Account{.name = "tellora-test-" + std::to_string(stranger),
                                          .uid = stranger,
                                          .gid = stranger,
                                          .home = "/",
                                          .shell = "/bin/sh"});
  for (bool stoppedByTheUser : {false, true}) {
    SCOPED_TRACE(stoppedByTheUser ? "stopped by its user" : "held by the file system");
    HeldFile held(probe_);
    if (!held.Held()) GTEST_SKIP() << "no file lease here: " << std::strerror(errno);
    auto launch = std::async(std::launch::async, [&] {
      return launchInSession(session, probe_, {(dir_ / "out" / "never").string()});
    });
    EndsProcessesOf cleanup(stranger);  // before the launch is waited for at the end
    if (stoppedByTheUser) {
      std::vector<pid_t> pids;
      ASSERT_TRUE(Eventually([&] { return !(pids = LiveProcessesOf(stranger)).empty(); }));
      ASSERT_EQ(::kill(pids.front(), SIGSTOP), 0);
      ASSERT_TRUE(Eventually([&] { return StateOf(pids.front()) == 'T'; }));
      held.Release();  // a stopped process stays where it is
    }
    ASSERT_EQ(launch.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the launch waits on the user's process";
    auto launched = launch.get();
    ASSERT_FALSE(launched.has_value());
    EXPECT_EQ(launched.error().Text(), "fork/exec " + probe_ + " as user " + session.user +
                                           ": the program did not run within 5 s");
    EXPECT_TRUE(Eventually([&] { return LiveProcessesOf(stranger).empty(); }))
        << "the new process was left running";
  }
}

// A root service runs with a mask that may let everyone write what it creates, with protection
// from the OOM killer and with a session keyring of its own; the user's program gets none of it.
TEST_F(RootLaunchTest, TheProgramHasTheUsersDefaultsNotTheCallersMaskProtectionOrKeys) {
  fs::path report = dir_ / "out" / "report";
  const std::string oomFile = "/proc/self/oom_score_adj";
  const std::string callersOomScore = ::tellora::testing::ReadText(oomFile);
  ASSERT_FALSE(callersOomScore.empty());
  const long callersKeyring =
      ::syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, "tellora-launch-test");
  ASSERT_GT(callersKeyring, 0) << "no session keyring: " << std::strerror(errno);
  // The protection of a root service where the test may lower its own, else the opposite.
  ::tellora::testing::WriteText(oomFile, "-500");
  if (::tellora::testing::ReadText(oomFile) != "-500\n") {
    ::tellora::testing::WriteText(oomFile, "500");
  }
  ASSERT_NE(::tellora::testing::ReadText(oomFile), "0\n");
  mode_t callersMask = ::umask(0);
  auto launched = launchInSession(nobody_, probe_, {report.string()});
  ::tellora::testing::WriteText(oomFile, callersOomScore);
  ::umask(callersMask);
  ASSERT_TRUE(launched.has_value()) << launched.error().Text();

  ProbeReport got = WaitForReport(report);
  EXPECT_EQ(got.values["Umask"], "0022");
  EXPECT_EQ(got.values["oomScoreAdj"], "0");
  EXPECT_NE(got.values["sessionKeyring"], std::to_string(callersKeyring));
  EXPECT_EQ(got.values["sessionKeyringOwner"], std::to_string(nobody_.uid));
}

TEST_F(RootLaunchTest, StartsInTheHomeFolderWhenTheUserCanEnterIt) {
  nobody_.home = (dir_ / "out").string();
  fs::path report = dir_ / "out" / "report";
  ASSERT_TRUE(launchInSession(nobody_, probe_, {report.string()}).has_value());
  EXPECT_EQ(WaitForReport(report).values["cwd"], nobody_.home);
}

TEST_F(RootLaunchTest, ARootSessionRunsAsRoot) {
  Result<Account> root = systemAccount(0);
  ASSERT_TRUE(root.has_value());
  fs::path report = dir_ / "out" / "report";
  Result<LaunchedProgram> launched = launchInSession(SessionOf(*root), probe_, {report.string()});
  ASSERT_TRUE(launched.has_value()) << launched.error().Text();
  ProbeReport got = WaitForReport(report);
  EXPECT_EQ(got.values["uid"], "0");
  EXPECT_EQ(got.values["sessionLeader"], "1");
}

TEST_F(RootLaunchTest, AProgramThatCannotBeExecutedIsAnError) {
  // Only root may enter the folder: the program must be executed with the user's rights.
  fs::create_directory(dir_ / "private");
  fs::permissions(dir_ / "private", fs::perms::owner_all);
  std::string hidden = (dir_ / "private" / "probe").string();
  fs::copy_file(probe_, hidden);

  struct Case {
    std::string program;
    std::string reason;
  };
  const Case cases[] = {
      {(dir_ / "missing").string(), "execve: No such file or directory"},
      {hidden, "execve: Permission denied"},
      {(dir_ / "out").string(), "execve: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Result<LaunchedProgram> launched = launchInSession(nobody_, c.program, {});
    ASSERT_FALSE(launched.has_value());
    EXPECT_EQ(launched.error().Text(),
              "fork/exec " + c.program + " as user " + nobody_.user + ": " + c.reason);
  }
}

// Without the right to change user, the launch fails instead of running the program
// with the caller's own rights. As root the test first gives that right up.
TEST(LaunchInSessionDeathTest, AUserItCannotBecomeIsAnError) {
  UserSession daemon = X11Session();
  daemon.user = "daemon";
  daemon.uid = 1;
  daemon.gid = 1;
  if (::getuid() == daemon.uid) GTEST_SKIP() << "runs as the target user";
  EXPECT_EXIT(
      {
        if (::geteuid() == 0) {
          gid_t nogroup = 65534;
          if (::setgroups(1, &nogroup) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
          }
        }
        Result<LaunchedProgram> launched = launchInSession(daemon, "/usr/bin/id", {});
        std::fprintf(stderr, "%s\n", launched ? "launched" : launched.error().Text().c_str());
        ::_exit(launched ? 0 : 3);
      },
      ::testing::ExitedWithCode(3),
      "fork/exec /usr/bin/id as user daemon: setgroups: Operation not permitted");
}

// A caller that already is the session's user and not root launches as itself: there is
// nothing to give up, and changing groups would fail.
TEST(LaunchInSessionDeathTest, TheSessionsOwnUserLaunchesAsItself) {
  UserSession self = X11Session();
  self.user = "nobody";
  self.uid = 65534;
  self.gid = 65534;
  EXPECT_EXIT(
      {
        if (::geteuid() == 0) {
          gid_t nogroup = 65534;
          if (::setgroups(1, &nogroup) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
          }
        }
        if (::getuid() != self.uid) ::_exit(4);
        Result<LaunchedProgram> launched = launchInSession(self, "/bin/true", {});
        std::fprintf(stderr, "%s\n", launched ? "launched" : launched.error().Text().c_str());
        ::_exit(launched ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "launched");
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
