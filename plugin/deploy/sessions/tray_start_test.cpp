/*
 * Tests the tray start with made-up sessions, launches and processes, then runsProgram and
 * StartedTrays with real processes. In the fixture, Start() is one round: sessions come from
 * source_, the launcher notes its calls in launched_ and gives out process ids, and started_ looks
 * in running_ to see whether an earlier tray lives. These keep their contents between rounds, so a
 * test moves time on by changing running_ or refused_ and calling Start() again. A launch does not
 * enter its id in running_; the test has to.
 */
#include "plugin/deploy/sessions/tray_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "common/testing/testing.h"
#include "plugin/deploy/sessions/process_handle.h"
#include "plugin/deploy/sessions/process_test_support.h"
#include "plugin/deploy/sessions/session_test_support.h"

namespace tellora::plugin::deploy::sessions {
namespace {

using ::tellora::testing::TestLog;
using test_support::Desktop;
using test_support::FakeAccounts;
using test_support::FakeSessionSource;
using test_support::UserAccount;

// The fixture compares this path as text and never runs it, so no such file need exist.
constexpr const char* kTray = "/opt/Quenlo/TelloraTray/tellora-tray";

std::vector<std::string> Texts(const std::vector<Error>& errors) {
  std::vector<std::string> texts;
  for (const Error& error : errors) texts.push_back(error.Text());
  return texts;
}

// Records each launch as "session user program args..." and refuses the users in `refused`.
class StartTrayTest : public ::testing::Test {
 protected:
  std::vector<Error> Start() {
    SessionLauncher launch = [this](
                                 const UserSession& session, const std::string& program,
                                 const std::vector<std::string>& args) -> Result<LaunchedProgram> {
      std::string line = session.sessionId + " " + session.user + " " + program;
      for (const std::string& arg : args) line += " " + arg;
      // Noted before the refusal below, so launched_ counts attempts, refused ones too.
      launched_.push_back(line);
      if (session.user == refused_) return Fail("fork/exec " + program + ": refused");
      // Ids count up from 100 and a refused launch uses none up. No real process stands behind
      // them, hence the empty handle.
      return LaunchedProgram{.pid = nextPid_++, .handle = {}};
    };
    return startTelloraTrayInSessions(graphicalSessions(source_, accounts_), kTray, *log_.log,
                                      started_, launch);
  }

  // The processes that run the tray, by id.
  std::set<pid_t> running_;
  pid_t nextPid_ = 100;
  // Takes the place of runsProgram, so these tests never look at /proc. The user id is ignored
  // here; StartedTraysTest covers it.
  StartedTrays started_{[this](const LaunchedProgram& process, uid_t, const std::string& exePath) {
    return exePath == kTray && running_.contains(process.pid);
  }};
  FakeSessionSource source_;
  AccountLookup accounts_ = FakeAccounts({UserAccount(1000, "alice"), UserAccount(1001, "bob")});
  std::string refused_;
  std::vector<std::string> launched_;
  TestLog log_;
};

TEST_F(StartTrayTest, StartsTheTrayInEveryGraphicalSessionInOrder) {
  source_.Add(Desktop("4", 1001, "bob", "wayland", ""));
  source_.Add(Desktop("9", 1000, "alice", "tty", ""));
  source_.Add(Desktop("2", 1000, "alice"));
  // Bob's second session gets a tray of its own, because started trays are kept by session id, not
  // by user.
  source_.Add(Desktop("5", 1001, "bob"));
  EXPECT_TRUE(Start().empty());
  EXPECT_EQ(launched_, (std::vector<std::string>{"4 bob " + std::string(kTray),
                                                 "2 alice " + std::string(kTray),
                                                 "5 bob " + std::string(kTray)}));
  std::string logged = log_.writer->All();
  EXPECT_NE(logged.find("Starting " + std::string(kTray) + " for user bob..."), std::string::npos);
  EXPECT_NE(logged.find("Starting " + std::string(kTray) + " for user alice..."),
            std::string::npos);
}

TEST_F(StartTrayTest, GivesOneErrorPerFailingSessionAndGoesOn) {
  refused_ = "bob";
  source_.Add(Desktop("1", 1001, "bob"));
  source_.Add(Desktop("2", 1500, "mallory"));
  source_.Add(Desktop("3", 1000, "alice", "x11", ""));
  source_.Add(Desktop("4", 1000, "alice"));
  // Errors come in session order, whichever step failed. Sessions 2 and 3 are already errors in
  // the list and never reach the launcher, so launched_ holds just 1 and 4.
  EXPECT_EQ(Texts(Start()), (std::vector<std::string>{
                                "fork/exec " + std::string(kTray) + ": refused",
                                "session 2 of user mallory: user: unknown userid 1500",
                                "session 3 of user alice: no X display",
                            }));
  EXPECT_EQ(launched_, (std::vector<std::string>{"1 bob " + std::string(kTray),
                                                 "4 alice " + std::string(kTray)}));
}

TEST_F(StartTrayTest, SessionsThatCannotBeListedGiveOneError) {
  source_.Add(Desktop("1", 1000, "alice"));
  source_.listFailure = Error("sd-login: list sessions: Permission denied");
  EXPECT_EQ(Texts(Start()), std::vector<std::string>{"sd-login: list sessions: Permission denied"});
  EXPECT_TRUE(launched_.empty());
}

TEST_F(StartTrayTest, StartsOnlyWhereTheTrayItStartedNoLongerRuns) {
  source_.Add(Desktop("1", 1000, "alice"));
  source_.Add(Desktop("2", 1001, "bob"));
  EXPECT_TRUE(Start().empty());
  // The first round gave alice 100 and bob 101; with both alive the next round must launch
  // nothing.
  running_ = {100, 101};
  EXPECT_TRUE(Start().empty());
  EXPECT_EQ(launched_.size(), 2u) << "both trays still run";

  running_.erase(101);  // bob's tray quit
  EXPECT_TRUE(Start().empty());
  EXPECT_EQ(launched_.back(), "2 bob " + std::string(kTray));
  EXPECT_EQ(launched_.size(), 3u);
  std::string logged = log_.writer->All();
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (auto at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("for user alice..."), 1u);
  EXPECT_EQ(count("for user bob..."), 2u);

  // A launch that failed leaves nothing to find running.
  running_ = {};
  // With nothing running, both rounds try both sessions. Alice is refused each time, which makes
  // the one error; bob's launch succeeds, but his new id is not in running_, so he is started
  // again. Three earlier launches and two rounds of two make the 7 below.
  refused_ = "alice";
  EXPECT_EQ(Start().size(), 1u);
  EXPECT_EQ(Start().size(), 1u);
  EXPECT_EQ(launched_.size(), 7u);
}

TEST(RunsProgramTest, KnowsAProcessByTheFileItRunsAndItsUser) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const LaunchedProgram me{.pid = ::getpid(), .handle = OpenProcessHandle(::getpid())};
  const LaunchedProgram byIdOnly{.pid = ::getpid(), .handle = {}};
  // Pointers, so that the two records are not copied into the list.
  for (const LaunchedProgram* process : {&me, &byIdOnly}) {
    SCOPED_TRACE(process->handle.Valid() ? "with a descriptor" : "by its id only");
    EXPECT_TRUE(runsProgram(*process, ::getuid(), self));
    EXPECT_FALSE(runsProgram(*process, ::getuid() + 1, self)) << "another user's process";
    EXPECT_FALSE(runsProgram(*process, ::getuid(), "/bin/sh"));
    // A path that can't be examined matches no program, so the answer is false rather than an
    // error.
    EXPECT_FALSE(runsProgram(*process, ::getuid(), "/nonexistent/tellora-tray"));
  }
  // The id is above the highest one Linux gives out, so there is no status file to read under
  // /proc.
  EXPECT_FALSE(runsProgram(LaunchedProgram{.pid = 0x3fffffff, .handle = {}}, ::getuid(), self))
      << "no such process";
}

// Built by hand instead of through graphicalSessions, so `uid` needs no account behind it.
UserSession SessionOf(uid_t uid, std::string id) {
  return UserSession{.sessionId = std::move(id),
                     .user = "tellora-test-" + std::to_string(uid),
                     .uid = uid,
                     .gid = uid,
                     .home = "/",
                     .shell = "/bin/sh",
                     .display = ":5",
                     .waylandDisplay = "",
                     .runtimeDir = "/run/user/" + std::to_string(uid),
                     .busAddress = "",
                     .xauthority = {},
                     .locale = {}};
}

// A recorded process id may by now name another user's process running the same program (that
// user's own tray, say): the session's tray does not count as running then, and is started.
TEST(StartedTraysTest, AnotherUsersProcessAtTheRecordedIdIsNotTheSessionsTray) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a program as another user needs root";
  const std::string program = "/bin/sleep";
  const uid_t stranger = test_support::UnusedUid();
  // Made before the launch, so that it is already in place if a failing assertion leaves the test
  // early.
  test_support::EndsProcessesOf cleanup(stranger);
  const UserSession strangers = SessionOf(stranger, "c8");
  const UserSession victims = SessionOf(stranger + 1, "c9");
  Result<LaunchedProgram> other = launchInSession(strangers, program, {"60"});
  ASSERT_TRUE(other.has_value()) << other.error().Text();

  StartedTrays started;
  // The id is alive and runs the same program, and no handle ties it to a launch, so the user id
  // is all that can tell it apart. The false answer also drops the record for "c9".
  started.Started(victims, LaunchedProgram{.pid = other->pid, .handle = {}});
  EXPECT_FALSE(started.StillRuns(victims, program));

  // The stranger's own record counts, until that process ends.
  started.Started(strangers, std::move(*other));
  EXPECT_TRUE(started.StillRuns(strangers, program));
  for (pid_t pid : test_support::LiveProcessesOf(stranger)) ::kill(pid, SIGKILL);
  // Polled, as a killed process may take a moment to end. The first false answer erases the
  // record, so it can't turn true again.
  EXPECT_TRUE(test_support::Eventually([&] { return !started.StillRuns(strangers, program); }));
}

TEST_F(StartTrayTest, NobodyAtADesktopStartsNothing) {
  source_.Add(Desktop("1", 1000, "alice", "tty", ""));
  EXPECT_TRUE(Start().empty());
  EXPECT_TRUE(launched_.empty());
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
