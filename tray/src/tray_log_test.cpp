#include "tray/src/tray_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "common/testing/testing.h"
#include "tray/src/log_location.h"

namespace tellora::tray::app {
namespace {

unsigned Mode(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(TrayLogTest, TheFileAndItsFoldersAreMadeForTheUserAlone) {
  testing::ScratchFolder folder;
  const std::string file = folder.File("state/tellora/tray.log");
  std::ostringstream complaints;
  const log::Config config = TrayLoggerConfig(file, complaints);
  EXPECT_EQ(config.Destination, log::kFile);
  EXPECT_EQ(config.FileName, file);
  EXPECT_EQ(complaints.str(), "");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Mode(folder.File("state")), 0700u);
  EXPECT_EQ(Mode(folder.File("state/tellora")), 0700u);
}

// Someone else's leftovers at the path: the tray runs on without a file log and says why.
TEST(TrayLogTest, AnUnusableFileLeavesTheTrayWithoutAFileLog) {
  testing::ScratchFolder folder;
  const std::string file = folder.File("tray.log");
  struct Case {
    std::string name;
    Result<std::string> logFile;
    std::function<void()> plant;
    std::string said;
  } cases[] = {
      {"a FIFO nobody reads", file, [&] { ::mkfifo(file.c_str(), 0666); },
       "log file " + file + " is a FIFO or device, not a regular file"},
      {"a link", file, [&] { std::filesystem::create_symlink(folder.File("elsewhere"), file); },
       "log file " + file + " is a symbolic link"},
      {"no home folder", Fail("no home folder to keep the log in"), [] {},
       "no home folder to keep the log in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    std::ostringstream complaints;
    const log::Config config = TrayLoggerConfig(c.logFile, complaints);
    EXPECT_EQ(config.Destination, log::kDiscard);
    EXPECT_EQ(complaints.str(), "tellora-tray: running without a log file: " + c.said + "\n");
    std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace tellora::tray::app
