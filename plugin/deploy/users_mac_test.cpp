/*
 * Checks the "ps aux" parsing on made-up text, the running of ps through small scripts in a
 * scratch folder, and the account lookup against the real user database. No expected result
 * depends on who is logged in.
 */
#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "plugin/deploy/launch_test_support.h"
#include "plugin/deploy/users.h"

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using test_support::WriteProgram;
using Names = std::vector<std::string>;

constexpr const char* kHeader =
    "USER               PID  %CPU %MEM      VSZ    RSS   TT  STAT STARTED      TIME COMMAND\n";
constexpr const char* kLoginWindow =
    "/System/Library/CoreServices/loginwindow.app/Contents/MacOS/loginwindow";

// The user and nine fixed fields come first, so `command` starts at the 11th field; blanks in it
// push the rest into the 12th and later.
std::string Line(const std::string& user, const std::string& command) {
  return user + "  123   0.0  0.1  4000000  20000   ??  Ss   9:00AM   0:01.00 " + command + "\n";
}

TEST(LoggedInUsersTest, NamesTheOwnersOfLoginWindows) {
  struct Case {
    std::string name, output;
    Names expected;
  };
  // The edges lie around the 11th field: bob's short line has ten and is skipped, carol's has
  // exactly eleven. "grep loginwindow" puts the word in the 12th, and the header's 11th is
  // COMMAND, so neither names a user.
  std::vector<Case> cases{
      {"empty", "", {}},
      {"header only", kHeader, {}},
      {"no login window", kHeader + Line("root", "/sbin/launchd"), {}},
      {"one user", kHeader + Line("alice", kLoginWindow + std::string(" console")), {"alice"}},
      {"two sessions in output order",
       kHeader + Line("bob", kLoginWindow) + Line("alice", kLoginWindow) +
           Line("bob", kLoginWindow),
       {"bob", "alice", "bob"}},
      {"short lines skipped", "alice loginwindow\n\n   \nbob 1 2 3 4 5 6 7 8 9\n", {}},
      {"exactly eleven fields", "carol 1 2 3 4 5 6 7 8 9 loginwindow", {"carol"}},
      {"only the 11th field counts", Line("dave", "/usr/bin/grep loginwindow"), {}},
      {"suffix, not substring", Line("erin", "/x/loginwindow.app"), {}},
      {"tabs and CRLF", "frank\t1 2 3 4 5 6 7 8 9\tloginwindow\r\n", {"frank"}},
  };
  for (const Case& c : cases) EXPECT_EQ(loggedInUsersFromPs(c.output), c.expected) << c.name;
}

TEST(LoggedInUsersTest, RunsPsAux) {
  ScratchFolder dir;
  // The script exits with 9 unless it gets exactly one argument, "aux", so a changed command line
  // fails the test.
  WriteProgram(dir, "bin/ps",
               "[ \"$#\" = 1 ] && [ \"$1\" = aux ] || exit 9\nprintf '%s' '" +
                   std::string(kHeader) + Line("alice", kLoginWindow) + "'");
  Result<Names> users = getLoggedInUsers(CommandRunner({dir.Path() / "bin"}));
  ASSERT_TRUE(users) << users.error().Text();
  EXPECT_EQ(*users, Names{"alice"});
}

TEST(LoggedInUsersTest, GivesTheErrorOfAFailingPs) {
  ScratchFolder dir;
  WriteProgram(dir, "bin/ps", "exit 1");
  Result<Names> users = getLoggedInUsers(CommandRunner({dir.Path() / "bin"}));
  ASSERT_FALSE(users);
  EXPECT_EQ(users.error().Text(), "ps: exit status 1");
}

TEST(SystemUserAccountsTest, LooksUpNumericIds) {
  auto accounts = systemUserAccounts();
  // A failed lookup becomes 99 and so can't pass for root's id 0.
  EXPECT_EQ(accounts->LookupUid("root").value_or(99), 0u);
  Result<uid_t> unknown = accounts->LookupUid("no-such-user-tellora");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().Text(), "user: unknown user no-such-user-tellora");
}

}  // namespace
}  // namespace tellora::plugin::deploy
