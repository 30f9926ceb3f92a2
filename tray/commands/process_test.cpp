/*
 * Runs real system programs to check both ways of starting a child: waiting for its outcome, and
 * detaching it with a background wait. Failures are compared by a part of the error text, since
 * the system's own wording follows it. The last test checks that the running program can find its
 * own file, which the tray's restart relies on.
 */
#include "tray/commands/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/system/executable.h"
#include "common/testing/testing.h"
#include "tray/commands/commands.h"

namespace tellora::tray::commands {
namespace {

using ::testing::HasSubstr;

TEST(RunCommand, WaitsAndReportsTheOutcome) {
  struct Case {
    std::string command;
    std::string error;  // empty: success
  };
  const std::vector<Case> cases = {
      {"true", ""},
      {"/bin/true", ""},
      {"false", "false: exit status 1"},
      {"/bin/echo hi", "exec: \"/bin/echo hi\""},  // the whole value names the program
      {"echo hi", "exec: \"echo hi\""},
      {"no-such-program-for-tellora", "exec: \"no-such-program-for-tellora\""},
      {"", "exec: no command"},
  };
  for (const Case& c : cases) {
    Status status = runCommand(c.command);
    if (c.error.empty()) {
      EXPECT_TRUE(status) << c.command << ": " << status.error().Text();
    } else {
      ASSERT_FALSE(status) << c.command;
      EXPECT_THAT(status.error().Text(), HasSubstr(c.error)) << c.command;
    }
  }
}

// True once `pid` is gone from the process table, which a zombie is not.
bool reapedWithin(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // This needs Linux's process file system; without it the entry would never exist and the
  // function would return true at once.
  const std::filesystem::path entry = "/proc/" + std::to_string(pid);
  while (std::filesystem::exists(entry)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(StartDetached, PassesTheArgumentsAndReapsTheChild) {
  tellora::testing::ScratchFolder folder;
  // The blanks in the file name show that an argument arrives whole; if it were split, touch would
  // make other files and this one would be missing.
  const std::string made = folder.File("made by touch");
  Result<pid_t> pid = startDetached("touch", {made});
  ASSERT_TRUE(pid) << pid.error().Text();
  // Waiting for the child to go comes first, because only then has touch surely finished and the
  // file check below cannot run too early.
  EXPECT_TRUE(reapedWithin(*pid, std::chrono::seconds(10)));
  EXPECT_TRUE(std::filesystem::exists(made));
}

TEST(StartDetached, FailsForAProgramThatIsNotThere) {
  // The missing program must show up as an error of the start itself, since nobody looks at a
  // detached child's exit status.
  Result<pid_t> pid = startDetached("/nonexistent/tellora-tray", {"Restarted Tellora Tray"});
  ASSERT_FALSE(pid);
  EXPECT_THAT(pid.error().Text(), HasSubstr("/nonexistent/tellora-tray"));
}

TEST(ExecutablePath, NamesThisTestProgram) {
  std::optional<std::string> path = sys::ExecutablePath();
  ASSERT_TRUE(path);
  EXPECT_TRUE(std::filesystem::path(*path).is_absolute());
  // Tied to the name of the test binary, so renaming that target means changing this text too.
  EXPECT_THAT(*path, ::testing::EndsWith("/tellora_tray_commands_test"));
  EXPECT_TRUE(std::filesystem::exists(*path));
}

}  // namespace
}  // namespace tellora::tray::commands
