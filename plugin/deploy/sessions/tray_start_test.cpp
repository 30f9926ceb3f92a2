#include "plugin/deploy/sessions/tray_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "common/testing/testing.h"
#include "plugin/deploy/sessions/session_test_support.h"

namespace tellora::plugin::deploy::sessions {
namespace {

using ::tellora::testing::TestLog;
using test_support::Desktop;
using test_support::FakeAccounts;
using test_support::FakeSessionSource;
using test_support::UserAccount;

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
    SessionLauncher launch = [this](const UserSession& session, const std::string& program,
                                    const std::vector<std::string>& args) -> Result<pid_t> {
      std::string line = session.sessionId + " " + session.user + " " + program;
      for (const std::string& arg : args) line += " " + arg;
      launched_.push_back(line);
      if (session.user == refused_) return Fail("fork/exec " + program + ": refused");
      return nextPid_++;
    };
    return startTelloraTrayInSessions(graphicalSessions(source_, accounts_), kTray, *log_.log,
                                      started_, launch);
  }

  // The processes that run the tray, by id.
  std::set<pid_t> running_;
  pid_t nextPid_ = 100;
  StartedTrays started_{[this](pid_t pid, const std::string& exePath) {
    return exePath == kTray && running_.contains(pid);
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
  refused_ = "alice";
  EXPECT_EQ(Start().size(), 1u);
  EXPECT_EQ(Start().size(), 1u);
  EXPECT_EQ(launched_.size(), 7u);
}

TEST(RunsProgramTest, KnowsAProcessByTheFileItRuns) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_TRUE(runsProgram(::getpid(), self));
  EXPECT_FALSE(runsProgram(::getpid(), "/bin/sh"));
  EXPECT_FALSE(runsProgram(::getpid(), "/nonexistent/tellora-tray"));
  EXPECT_FALSE(runsProgram(0x3fffffff, self)) << "no such process";
}

TEST_F(StartTrayTest, NobodyAtADesktopStartsNothing) {
  source_.Add(Desktop("1", 1000, "alice", "tty", ""));
  EXPECT_TRUE(Start().empty());
  EXPECT_TRUE(launched_.empty());
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
