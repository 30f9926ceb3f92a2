/*
 * Runs startTelloraTray against shell scripts that stand in for ps and launchctl. A test must
 * write its ps script, mostly through LoggedIn, before it calls Start. The launchctl script
 * records its arguments in launchctl.txt, which shows the launches and their order.
 */
#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "plugin/deploy/launch.h"
#include "plugin/deploy/launch_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;
using test_support::FakeUserAccounts;
using test_support::RecordArgs;
using test_support::WriteProgram;

// A row matching the eleven columns of the header in LoggedIn, with the user first and the
// command, which contains a blank, last.
std::string PsLine(const std::string& user) {
  return user +
         " 88 0.0 0.1 1 2 ?? Ss 9:00AM 0:01.00 /System/Library/CoreServices/"
         "loginwindow.app/Contents/MacOS/loginwindow console\n";
}

std::vector<std::string> Texts(const std::vector<Error>& errors) {
  std::vector<std::string> texts;
  for (const Error& error : errors) texts.push_back(error.Text());
  return texts;
}

class StartTelloraTrayTest : public ::testing::Test {
 protected:
  StartTelloraTrayTest() {
    cfg_.TelloraTray.MacOSDstPath = "/Applications/Tellora Tray.app/Contents";
    users_.uids = {{"alice", 501}, {"carol", 503}};
    // The second argument is the user id, so carol's start (503) is recorded and then refused with
    // status 5. The closing "exit 0" is needed because the failed comparison would otherwise leave
    // status 1 for the others.
    WriteProgram(dir_, "bin/launchctl",
                 RecordArgs(dir_.Path() / "launchctl.txt") +
                     "\n[ \"$2\" = 503 ] && { echo refused >&2; exit 5; }; exit 0");
  }

  void LoggedIn(const std::vector<std::string>& names) {
    std::string listing = "USER PID %CPU %MEM VSZ RSS TT STAT STARTED TIME COMMAND\n";
    for (const std::string& name : names) listing += PsLine(name);
    // '%s' keeps printf from reading "%CPU" as a format. A name must not contain a single quote.
    WriteProgram(dir_, "bin/ps", "printf '%s' '" + listing + "'");
  }

  std::vector<Error> Start() {
    return startTelloraTray(CommandRunner({dir_.Path() / "bin"}), users_, cfg_, *log_.log);
  }

  ScratchFolder dir_;
  FakeUserAccounts users_;
  config::Config cfg_;
  TestLog log_;
};

TEST_F(StartTelloraTrayTest, OpensTheBundleAsEveryLoggedInUser) {
  // A user listed twice gets two starts; names are not merged.
  LoggedIn({"alice", "alice"});
  EXPECT_TRUE(Start().empty());
  EXPECT_EQ(dir_.Read("launchctl.txt"),
            "asuser 501 open /Applications/Tellora Tray.app\n"
            "asuser 501 open /Applications/Tellora Tray.app\n");
  EXPECT_NE(log_.writer->All().find("Starting /Applications/Tellora Tray.app for user alice..."),
            std::string::npos);
}

TEST_F(StartTelloraTrayTest, CollectsOneErrorPerFailingUserAndGoesOn) {
  // bob has no id and never reaches launchctl, carol is refused, and alice is still started after
  // both.
  LoggedIn({"bob", "carol", "alice"});
  EXPECT_EQ(Texts(Start()), (std::vector<std::string>{"user: unknown user bob",
                                                      "launchctl: exit status 5: refused"}));
  EXPECT_EQ(dir_.Read("launchctl.txt"),
            "asuser 503 open /Applications/Tellora Tray.app\n"
            "asuser 501 open /Applications/Tellora Tray.app\n");
}

TEST_F(StartTelloraTrayTest, StartsNothingWithoutLoggedInUsers) {
  LoggedIn({});
  EXPECT_TRUE(Start().empty());
  // The first launchctl run would create this file, so its absence shows that there was none.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "launchctl.txt"));
}

TEST_F(StartTelloraTrayTest, GivesTheOneErrorOfAFailingPs) {
  WriteProgram(dir_, "bin/ps", "exit 2");
  EXPECT_EQ(Texts(Start()), std::vector<std::string>{"ps: exit status 2"});
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "launchctl.txt"));
}

TEST(BundleFolderTest, IsTheFolderHoldingContents) {
  struct Case {
    std::string dstPath, bundle;
  };
  // A bare "Contents" has no parent, which gives an empty text.
  for (const Case& c : std::vector<Case>{{"/Applications/T.app/Contents", "/Applications/T.app"},
                                         {"/Applications/T.app/Contents/", "/Applications/T.app"},
                                         {"Contents", ""}}) {
    EXPECT_EQ(bundleFolder(c.dstPath), c.bundle) << c.dstPath;
  }
}

}  // namespace
}  // namespace tellora::plugin::deploy
