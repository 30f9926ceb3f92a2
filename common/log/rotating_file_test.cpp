/*
 * Runs RotatingFile on real files in a temporary folder, one per test, and checks contents, modes
 * and names there afterwards. The limit is 10 bytes unless a test raises it, and the clock is set
 * by the test, so rotations and backup names are predictable. Backup work happens on the writer's
 * own thread, so tests that look at its results call WaitIdle first. The last test covers the
 * backup names on their own, without a writer.
 */
#include "common/log/rotating_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/log/backups.h"

namespace tellora::log {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// 2026-12-15 11:47:30.123 UTC; the milliseconds matter because backup names carry them.
const system_clock::time_point kStart =
    sys_days(year{2026} / December / 15) + 11h + 47min + 30s + 123ms;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Gunzip(const fs::path& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return "<unreadable>";
  std::string out;
  char buffer[4096];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  gzclose(in);
  return out;
}

unsigned Mode(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

class RotatingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep simultaneous runs apart; the folder is then cleared of
    // anything an aborted run left under the same name.
    folder_ = fs::temp_directory_path() /
              ("tellora-rotating-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A file of at most 10 bytes whose clock moves only when the test says so.
  RotatingFileOptions Options(const fs::path& file) {
    RotatingFileOptions options;
    options.file_name = file.string();
    options.max_size = 1;
    options.bytes_per_megabyte = 10;
    // Reads the fixture's clock on each call, so the fixture must outlive the writer; it does, as
    // writers are locals of the test body.
    options.now = [this] { return now_.load(); };
    return options;
  }

  fs::path folder_;
  // Read by the file's cleaning task while the test moves it.
  std::atomic<system_clock::time_point> now_{kStart};
};

TEST_F(RotatingFileTest, NewFolderIs0755AndNewFile0600) {
  const fs::path file = folder_ / "a" / "b" / "app.log";
  RotatingFile writer(Options(file));
  ASSERT_TRUE(writer.Write("hello\n"));
  EXPECT_EQ(Read(file), "hello\n");
  EXPECT_EQ(Mode(folder_ / "a"), 0755u);
  EXPECT_EQ(Mode(folder_ / "a" / "b"), 0755u);
  EXPECT_EQ(Mode(file), 0600u);
}

TEST_F(RotatingFileTest, AppendsToAnExistingFile) {
  const fs::path file = folder_ / "app.log";
  std::ofstream(file) << "old\n";
  RotatingFile writer(Options(file));
  ASSERT_TRUE(writer.Write("new\n"));
  EXPECT_EQ(Read(file), "old\nnew\n");
}

TEST_F(RotatingFileTest, AWriteThatWouldOverflowMovesTheFileToACompressedBackup) {
  const fs::path file = folder_ / "app.log";
  RotatingFile writer(Options(file));
  ASSERT_TRUE(writer.Write("12345\n"));
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(writer.Write("abcd\n"));  // 11 bytes would exceed 10
  // Compression runs on the cleaner thread; without the wait the backup could still lack its .gz.
  writer.WaitIdle();

  EXPECT_EQ(Names(folder_),
            (std::vector<std::string>{"app-2026-12-15T11-47-30.123.log.gz", "app.log"}));
  EXPECT_EQ(Gunzip(folder_ / "app-2026-12-15T11-47-30.123.log.gz"), "12345\n");
  EXPECT_EQ(Read(file), "abcd\n");
  EXPECT_EQ(Mode(file), 0640u);  // the new file keeps the mode of the one it replaces
  EXPECT_EQ(Mode(folder_ / "app-2026-12-15T11-47-30.123.log.gz"), 0640u);
}

TEST_F(RotatingFileTest, KeepsOnlyTheNewestBackups) {
  const fs::path file = folder_ / "app.log";
  auto options = Options(file);
  options.max_backups = 2;
  RotatingFile writer(options);
  for (int i = 0; i < 4; ++i) {
    // Each write fills the file, so each but the first rotates it: backups are made at :31, :32
    // and :33, and with two allowed the one of :31 goes. Moving the clock gives every backup a
    // name of its own.
    ASSERT_TRUE(writer.Write("0123456789"));
    now_.store(now_.load() + 1s);
  }
  writer.WaitIdle();
  EXPECT_EQ(Names(folder_),
            (std::vector<std::string>{"app-2026-12-15T11-47-32.123.log.gz",
                                      "app-2026-12-15T11-47-33.123.log.gz", "app.log"}));
}

TEST_F(RotatingFileTest, DeletesBackupsOlderThanMaxAge) {
  const fs::path file = folder_ / "app.log";
  // Counted back from December 15, the first is 31 days old and goes, the second is 29 and stays.
  // The third belongs to another log and must remain, old as it is.
  std::ofstream(folder_ / "app-2026-11-14T11-47-30.123.log.gz") << "old";
  std::ofstream(folder_ / "app-2026-11-16T11-47-30.123.log.gz") << "recent";
  std::ofstream(folder_ / "other-2020-01-01T00-00-00.000.log") << "not ours";
  auto options = Options(file);
  options.max_age = 30;
  RotatingFile writer(options);
  // No rotation is needed: opening the file already asks for a cleaning.
  ASSERT_TRUE(writer.Write("x\n"));
  writer.WaitIdle();
  EXPECT_EQ(Names(folder_),
            (std::vector<std::string>{"app-2026-11-16T11-47-30.123.log.gz", "app.log",
                                      "other-2020-01-01T00-00-00.000.log"}));
}

TEST_F(RotatingFileTest, FailuresLoseTheWriteWithTheirReason) {
  std::ofstream(folder_ / "plain") << "a file, not a folder";
  RotatingFile blocked(Options(folder_ / "plain" / "app.log"));
  const Status written = blocked.Write("x\n");
  ASSERT_FALSE(written);
  // rfind from position 0 matches only at the start, so this tests the prefix and leaves the rest
  // of the text open.
  EXPECT_EQ(written.error().Text().rfind("can't make directories for new logfile: ", 0), 0u)
      << written.error().Text();

  RotatingFile small(Options(folder_ / "app.log"));
  // 11 bytes can't fit even an empty file, so the entry is refused before the file is opened.
  const Status too_long = small.Write("01234567890");
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().Text(), "write length 11 exceeds maximum file size 10");
}

// What someone else may have put at the log's path before the writer opens it.
TEST_F(RotatingFileTest, RefusesWhatIsNotARegularFileOfItsOwnUser) {
  const fs::path file = folder_ / "app.log";
  const fs::path elsewhere = folder_ / "elsewhere";
  struct Case {
    std::string name;
    std::function<void()> plant;
    std::string reason;
  } cases[] = {
      {"a link to another file",
       [&] {
         std::ofstream(elsewhere) << "theirs\n";
         fs::create_symlink(elsewhere, file);
       },
       "is a symbolic link"},
      {"a link to nowhere", [&] { fs::create_symlink(elsewhere, file); }, "is a symbolic link"},
      {"a FIFO nobody reads", [&] { ::mkfifo(file.c_str(), 0666); }, "is a FIFO or device"},
      {"a second name of another file",
       [&] {
         std::ofstream(elsewhere) << "theirs\n";
         fs::create_hard_link(elsewhere, file);
       },
       "has other names (hard links)"},
      {"a folder", [&] { fs::create_directory(file); }, "is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    RotatingFile writer(Options(file));
    const Status written = writer.Write("entry\n");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().Text().find(file.string() + " " + c.reason), std::string::npos)
        << written.error().Text();
    // After the link to nowhere this must not exist; had the writer created it through the link,
    // its content would differ from "theirs".
    if (fs::exists(elsewhere)) {
      EXPECT_EQ(Read(elsewhere), "theirs\n");
    }
    // Clears the path for the next case; a link is itself removed, not followed.
    fs::remove_all(file);
    fs::remove_all(elsewhere);
  }
}

// A reader on the FIFO lets the open succeed: only the check of what was opened refuses it.
TEST_F(RotatingFileTest, RefusesAFifoEvenWhenSomeoneReadsIt) {
  const fs::path file = folder_ / "app.log";
  ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
  // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer, and the test would
  // hang here.
  const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  RotatingFile writer(Options(file));
  const Status written = writer.Write("entry\n");
  EXPECT_FALSE(written);
  char buffer[16];
  // 0 means that no writer has the FIFO open, -1 that one has but sent nothing; both pass.
  EXPECT_LE(::read(reader, buffer, sizeof buffer), 0);  // nothing reached the reader
  ::close(reader);
}

TEST_F(RotatingFileTest, RefusesAFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path file = folder_ / "app.log";
  std::ofstream(file) << "theirs\n";
  ::chmod(file.c_str(), 0666);
  constexpr uid_t kOther = 4242424;  // no account needed: only the number is compared
  ASSERT_EQ(::chown(file.c_str(), kOther, kOther), 0);
  // The file's mode lets everyone write, so the refusal has to come from the check of its owner.
  RotatingFile writer(Options(file));
  const Status written = writer.Write("entry\n");
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().Text().find("belongs to user 4242424"), std::string::npos)
      << written.error().Text();
  EXPECT_EQ(Read(file), "theirs\n");
}

// Two copies of a program share one log: each entry must land whole at the end, whoever
// created or rotated the file.
TEST_F(RotatingFileTest, TwoWritersOfOneFileKeepEveryEntryWhole) {
  const fs::path file = folder_ / "app.log";
  auto options = Options(file);
  // Raised to 1000 bytes, so that only the explicit Rotate moves the file: five rounds come to 5 *
  // 17 = 85 bytes.
  options.bytes_per_megabyte = 1000;
  options.compress = false;
  RotatingFile first(options);
  RotatingFile second(options);
  std::string expected;
  auto write_both = [&](int round) {
    const std::string a = "first " + std::to_string(round) + "\n";
    const std::string b = "second " + std::to_string(round) + "\n";
    ASSERT_TRUE(first.Write(a));
    ASSERT_TRUE(second.Write(b));
    expected += a + b;
  };
  for (int round = 0; round < 5; ++round) write_both(round);  // `first` created the file
  EXPECT_EQ(Read(file), expected);

  ASSERT_TRUE(first.Rotate());  // `first` creates the new file; `second` still has the old one
  // Closing makes `second` open the path again at its next write and so find the new file. The
  // entries so far have gone with the backup, hence the cleared text.
  ASSERT_TRUE(second.Close());
  expected.clear();
  for (int round = 5; round < 10; ++round) write_both(round);
  EXPECT_EQ(Read(file), expected);
}

TEST(BackupsTest, NamesCarryTheUtcTimeInMilliseconds) {
  struct Case {
    std::string file, backup;
  } cases[] = {
      {"/var/log/app.log", "/var/log/app-2026-12-15T11-47-30.123.log"},
      {"app.log", "app-2026-12-15T11-47-30.123.log"},
      {"/var/log.d/app", "/var/log.d/app-2026-12-15T11-47-30.123"},
      {"/var/log/app.tar.log", "/var/log/app.tar-2026-12-15T11-47-30.123.log"},
  };
  // The time goes before the last extension of the file name itself, so the dot in "/var/log.d"
  // doesn't count. BackupTime must read the same time back, with or without ".gz".
  for (const auto& c : cases) {
    EXPECT_EQ(internal::BackupName(c.file, kStart), c.backup);
    const std::string base = fs::path(c.backup).filename().string();
    EXPECT_EQ(internal::BackupTime(c.file, base), kStart) << base;
    EXPECT_EQ(internal::BackupTime(c.file, base + ".gz"), kStart) << base;
  }
  // None of these is a backup of app.log: the log itself, a time without milliseconds, another
  // log's backup, a month 13, another extension.
  for (const std::string other :
       {"app.log", "app-2026-12-15T11-47-30.log", "bpp-2026-12-15T11-47-30.123.log",
        "app-2026-13-15T11-47-30.123.log", "app-2026-12-15T11-47-30.123.txt"}) {
    EXPECT_FALSE(internal::BackupTime("/var/log/app.log", other)) << other;
  }
}

}  // namespace
}  // namespace tellora::log
