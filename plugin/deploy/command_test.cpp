/*
 * Checks path joining below a system root and the running of programs, using real shell scripts
 * rather than mocks. A runner test writes its scripts into a scratch folder of its own, makes that
 * folder part of the runner's search path, and compares the output or error text exactly. The
 * scripts are built so that a wrong runner gives a visibly different text.
 */
#include "plugin/deploy/command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "common/testing/testing.h"
#include "plugin/deploy/launch_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using test_support::WriteProgram;

TEST(SystemRootTest, TakesFixedPathsBelowItsFolder) {
  struct Case {
    std::string folder, path, expected;
  };
  // The root "/" leaves a path unchanged, and a trailing slash on the folder must not be doubled.
  for (const Case& c : std::vector<Case>{{"/", "/Library/LaunchAgents", "/Library/LaunchAgents"},
                                         {"/tmp/root", "/proc", "/tmp/root/proc"},
                                         {"/tmp/root/", "/usr/bin", "/tmp/root/usr/bin"}}) {
    EXPECT_EQ(SystemRoot{c.folder}.Join(c.path), c.expected) << c.folder << " + " << c.path;
  }
}

TEST(CommandRunnerTest, GivesStandardOutputLessOneTrailingLineFeed) {
  ScratchFolder dir;
  // The argument serves as printf's format, so the script itself turns a backslash and n into a
  // line feed. The noise on standard error must stay out of the result.
  WriteProgram(dir, "bin/say", "printf \"$1\"; echo noise >&2");
  CommandRunner runner({dir.Path() / "bin"});
  struct Case {
    std::string printed, expected;
  };
  for (const Case& c : std::vector<Case>{
           {"a\\n", "a"}, {"a\\n\\n", "a\n"}, {"a", "a"}, {"", ""}, {"x\\ny\\n", "x\ny"}}) {
    Result<std::string> output = execCommand(runner, "say", {c.printed});
    ASSERT_TRUE(output) << output.error().Text();
    EXPECT_EQ(*output, c.expected) << c.printed;
  }
}

TEST(CommandRunnerTest, PassesArgumentsVerbatimWithoutAShell) {
  ScratchFolder dir;
  WriteProgram(dir, "bin/rec", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
  // A shell in between would split, expand, unquote or drop these; the brackets printed around
  // each argument make an empty one visible.
  std::vector<std::string> args{"two words", "$HOME", "a;b", "", "'q'"};
  Result<std::string> output = CommandRunner({dir.Path() / "bin"}).Run("rec", args);
  ASSERT_TRUE(output) << output.error().Text();
  EXPECT_EQ(*output, "[two words][$HOME][a;b][]['q']");
}

TEST(CommandRunnerTest, TakesTheFirstFolderThatHoldsTheProgram) {
  ScratchFolder dir;
  WriteProgram(dir, "second/tool", "echo second");
  WriteProgram(dir, "third/tool", "echo third");
  // No folder "first" is created, so the search must pass over a missing folder and then stop at
  // "second".
  CommandRunner runner({dir.Path() / "first", dir.Path() / "second", dir.Path() / "third"});
  EXPECT_EQ(runner.Run("tool", {}).value_or("failed"), "second");
}

TEST(CommandRunnerTest, LooksProgramsUpBelowTheSystemRoot) {
  ScratchFolder dir;
  WriteProgram(dir, "usr/sbin/tool", "echo found");
  EXPECT_EQ(CommandRunner(systemProgramFolders(SystemRoot{dir.Path()}))
                .Run("tool", {})
                .value_or("failed"),
            "found");
}

TEST(CommandRunnerTest, ReportsFailures) {
  ScratchFolder dir;
  WriteProgram(dir, "bin/fails", "echo partial; echo 'bad thing' >&2; exit 3");
  WriteProgram(dir, "bin/dies", "kill -9 $$");
  // A file that is present but can't be run is reported just like a missing one.
  dir.Write("bin/plain", "not executable");
  struct Case {
    std::string command, error;
  };
  for (const Case& c : std::vector<Case>{
           {"fails", "fails: exit status 3: bad thing"},
           {"dies", "dies: killed by signal 9"},
           {"missing", "exec: \"missing\": executable file not found"},
           {"plain", "exec: \"plain\": executable file not found"},
       }) {
    Result<std::string> output = CommandRunner({dir.Path() / "bin"}).Run(c.command, {});
    ASSERT_FALSE(output) << c.command;
    EXPECT_EQ(output.error().Text(), c.error);
  }
}

TEST(CommandRunnerTest, StartsProgramsWithNoBlockedSignals) {
  ScratchFolder dir;
  // The loop's status is that of its last comparison, which fails on the lines after SigBlk; the
  // closing true keeps the script's exit status zero.
  WriteProgram(dir, "bin/mask",
               "while read key value; do [ \"$key\" = SigBlk: ] && echo $value; done < "
               "/proc/$$/status; true");
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  // A child inherits the signal mask through fork and exec. Were it not cleared, signal 15 would
  // show as bit 14, 0000000000004000.
  sigaddset(&blocked, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  Result<std::string> output = CommandRunner({dir.Path() / "bin"}).Run("mask", {});
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  EXPECT_EQ(output.value_or("failed"), "0000000000000000");
}

TEST(CommandRunnerTest, ReadsLargeOutputOnBothStreams) {
  ScratchFolder dir;
  // Both streams get 20000 times 10 bytes, more than a pipe normally holds, so a runner that read
  // one stream to its end before the other would hang.
  WriteProgram(dir, "bin/chatty",
               "i=0; while [ $i -lt 20000 ]; do printf 0123456789; printf 0123456789 >&2; "
               "i=$((i+1)); done");
  Result<std::string> output = CommandRunner({dir.Path() / "bin"}).Run("chatty", {});
  ASSERT_TRUE(output) << output.error().Text();
  EXPECT_EQ(output->size(), 200000u);
}

}  // namespace
}  // namespace tellora::plugin::deploy
