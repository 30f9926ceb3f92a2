/*
 * Checks the restart with fake system functions, so that no program is started. A table covers a
 * successful start, a failing start and an executable that cannot be found; each case must end in
 * exactly one quit. The log is checked along with it, and a last test looks at the functions that
 * the real system supplies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tray/commands/commands.h"
#include "tray/commands/test_support.h"

namespace tellora::tray::commands {
namespace {

using testing::RecordingContext;

TEST(RestartApp, StartsANewCopyThenQuitsEvenOnFailure) {
  struct Case {
    std::optional<std::string> executable;
    Status startResult;
    int expectedStarts;
    std::string expectedError;  // the whole message of the one ERROR entry; empty: none
  };
  // In the third case the start result is never used: without an executable the start must not
  // even be tried, hence 0 expected starts.
  const std::vector<Case> cases = {
      {"/opt/tray/tellora-tray", Status{}, 1, ""},
      {"/opt/tray/tellora-tray", Fail("exec: permission denied"), 1,
       "RestartAppFailed error in restarting the tray app exec: permission denied"},
      {std::nullopt, Status{}, 0,
       "RestartAppFailed Error while restarting the tray app, could not find the executable "
       "file. Error: cannot find executable path"},
  };
  for (const Case& c : cases) {
    RecordingContext recording;
    std::vector<std::pair<std::string, std::vector<std::string>>> starts;
    RestartSystem system{.findExecutable = [&] { return c.executable; },
                         .start =
                             [&](const std::string& program, const std::vector<std::string>& args) {
                               starts.emplace_back(program, args);
                               return c.startResult;
                             }};

    restartApp(recording.context, system);

    // This assertion also guards the loop below, which reads the executable's value: in the case
    // without one, no starts are recorded and the loop body does not run.
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.expectedStarts));
    for (const auto& [program, args] : starts) {
      EXPECT_EQ(program, *c.executable);
      EXPECT_EQ(args, std::vector<std::string>{"Restarted Tellora Tray"});
    }
    EXPECT_EQ(recording.quits, 1);
    // The entry is written before the executable is looked up, so it is expected in the failing
    // cases too.
    EXPECT_EQ(recording.log.writer->CountExact(log::kInfo, "Starting tellora tray"), 1);
    if (c.expectedError.empty()) {
      EXPECT_EQ(recording.log.writer->Count("ERROR"), 0);
    } else {
      // The count rules out a second error entry, and the exact match then pins the wording of the
      // one that is there.
      EXPECT_EQ(recording.log.writer->Count("ERROR"), 1);
      EXPECT_EQ(recording.log.writer->CountExact(log::kError, c.expectedError), 1)
          << recording.log.writer->All();
    }
  }
}

TEST(RestartApp, SystemRestartFindsThisProgram) {
  RestartSystem system = systemRestart();
  ASSERT_TRUE(system.findExecutable && system.start);
  // Only the lookup is called; calling start with this path would launch the test program again.
  std::optional<std::string> path = system.findExecutable();
  ASSERT_TRUE(path);
  EXPECT_THAT(*path, ::testing::EndsWith("/tellora_tray_commands_test"));
}

}  // namespace
}  // namespace tellora::tray::commands
