/*
 * Runs the log file opener against real files in a temporary folder named after the process id and
 * the test. It checks the modes of what is created, appending to a file already there, and the
 * refusal of a symbolic link. The fixture changes the umask of the whole process during a test and
 * restores it afterwards.
 */
#include "common/log/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tellora::log {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link reports its own mode. A path that can't be read gives 0, which
// matches none of the expected modes.
unsigned Mode(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tellora-log-file-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    old_mask_ = ::umask(0);  // a permissive mask must not widen what is created
  }
  void TearDown() override {
    ::umask(old_mask_);
    fs::remove_all(folder_);
  }

  fs::path folder_;
  mode_t old_mask_ = 0;
};

TEST_F(LogFileTest, APrivateLogGetsFolders0700AndAFile0600) {
  const fs::path file = folder_ / "state" / "tellora" / "tray.log";
  ASSERT_TRUE(PreparePrivateLogFile(file.string()));
  EXPECT_EQ(Mode(folder_ / "state"), 0700u);
  EXPECT_EQ(Mode(folder_ / "state" / "tellora"), 0700u);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Mode(file), 0600u);
}

TEST_F(LogFileTest, AnExistingFileOfOursIsAppendedToAndKeepsItsMode) {
  const fs::path file = folder_ / "app.log";
  // The unnamed stream closes at the end of this statement, so the old text is in the file before
  // the append.
  std::ofstream(file) << "old\n";
  ::chmod(file.c_str(), 0640);
  auto opened = OpenLogFile(file.string());
  ASSERT_TRUE(opened) << opened.error().Text();
  ASSERT_EQ(::write(opened->Get(), "new\n", 4), 4);
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old\nnew\n");
  EXPECT_EQ(Mode(file), 0640u);
}

TEST_F(LogFileTest, RefusalsNameThePath) {
  const fs::path file = folder_ / "app.log";
  fs::create_symlink(folder_ / "target", file);
  const Status prepared = PreparePrivateLogFile(file.string());
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error().Text(), "log file " + file.string() + " is a symbolic link");
  // The link's target never existed; following the link with O_CREAT would have made it.
  EXPECT_FALSE(fs::exists(folder_ / "target"));
}

}  // namespace
}  // namespace tellora::log
