// The tray's own log through the whole tray core, started as a user starts it: without a
// log path of its own choosing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "tray/src/tray_run_support.h"

namespace tellora::tray::app {
namespace {

using namespace std::chrono_literals;

unsigned Mode(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(TrayRun, TheTrayLogsToAFileOfItsUserOnly) {
  ::unsetenv("XDG_STATE_HOME");
  testing::ScratchFolder folder;
  const std::filesystem::path program = LayOutApplication(
      folder, R"({"QAMode": true, "Menu": [{"Title": "Quit", "Action": "Quit"}]})");
  const std::filesystem::path home = folder.Path() / "home";
  RunningTray tray(folder, program, [](TrayOptions& options) {
    options.logFilePath = TrayOptions{}.logFilePath;  // as the program sets it
  });
  ASSERT_TRUE(tray.layer.WaitForCalls("launched", 1, 60s));

  const std::filesystem::path log =
      home / ".local" / "state" / "tellora" / "platform_tellora_tray.log";
  EXPECT_NE(testing::ReadText(log.string()).find("TelloraTray Started"), std::string::npos);
  EXPECT_EQ(Mode(log), 0600u);
  for (const auto& folderOfLog : {home / ".local", home / ".local" / "state", log.parent_path()}) {
    EXPECT_EQ(Mode(folderOfLog), 0700u) << folderOfLog;
  }
}

}  // namespace
}  // namespace tellora::tray::app
