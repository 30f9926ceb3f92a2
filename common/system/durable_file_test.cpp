/*
 * Exercises durable writes, stamps and the clean-up of leftovers on real files, each test in a
 * scratch folder of its own. Names replaces the random temporary names with chosen ones, which
 * lets a test put a link or a folder exactly where the temporary file will go. Most checks end by
 * listing the folder, since a forgotten temporary file would show up there.
 */
#include "common/system/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "common/testing/testing.h"

namespace tellora::sys {
namespace {

using tellora::testing::ReadText;
using tellora::testing::ScratchFolder;
using tellora::testing::WriteText;

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. Uses EXPECT
// because ASSERT can't be used in a function that returns a value.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Hands out the given names in turn, then repeats the last.
TempNamer Names(std::vector<std::string> names) {
  // The counter is shared because a std::function may be copied, and the copies must go on from
  // the same position. Two names are handed out as index 0, 1, 1 and so on; the list must not be
  // empty, or size() - 1 wraps.
  auto next = std::make_shared<std::size_t>(0);
  return [names, next](const std::string&) { return names[std::min(names.size() - 1, (*next)++)]; };
}

TEST(WriteFileDurably, ReplacesTheFileWithMode0644WhateverTheUmask) {
  ScratchFolder folder;
  const auto target = folder.File("q.json");
  // Longer than the new text, so that a write in place without truncation would leave a visible
  // tail. The mode 0600 set next shows that the old file's mode isn't carried over.
  WriteText(target, "old content that is longer");
  ::chmod(target.c_str(), 0600);
  // The umask belongs to the whole process, so it is put back before the ASSERT below can leave
  // the test.
  const mode_t before = ::umask(077);
  auto written = WriteFileDurably(target, "new");
  ::umask(before);
  ASSERT_TRUE(written) << written.error().Text();
  EXPECT_EQ(ReadText(target), "new");
  EXPECT_EQ(ModeOf(target), 0644u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"q.json"});
}

TEST(FileStamp, IsTheWrittenFilesUntilSomeoneElseTouchesThePath) {
  ScratchFolder folder;
  const auto target = folder.File("q.json");
  EXPECT_FALSE(StampOf(target));
  auto written = WriteFileDurably(target, "ours");
  ASSERT_TRUE(written) << written.error().Text();
  EXPECT_EQ(StampOf(target), *written);

  // Each change upsets a different part of the stamp: no file at all, another inode at an equal
  // size, and another size (14 bytes instead of 4), which doesn't depend on how finely the file
  // system keeps time.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"removed", [&] { ::unlink(target.c_str()); }},
      {"replaced by another file of the same size",
       [&] {
         WriteText(folder.File("other"), "ours");
         ::rename(folder.File("other").c_str(), target.c_str());
       }},
      {"rewritten in place", [&] { WriteText(target, "theirs, longer"); }},
  };
  for (const auto& [name, change] : changes) {
    // The change before has spoilt the file, so each round starts from a new write and its own
    // stamp.
    written = WriteFileDurably(target, "ours");
    ASSERT_TRUE(written) << written.error().Text();
    change();
    // For the removed file StampOf gives nullopt, which is unequal to any stamp.
    EXPECT_NE(StampOf(target), *written) << name;
  }
}

TEST(WriteFileDurably, NeverFollowsALinkPlantedAtTheTemporaryName) {
  ScratchFolder folder;
  const auto target = folder.File("q.json");
  const auto victim = folder.File("victim");
  WriteText(victim, "precious");
  ASSERT_EQ(::symlink(victim.c_str(), folder.File("planted").c_str()), 0);

  auto written =
      WriteFileDurably(target, "new", 0644, Names({folder.File("planted"), folder.File("fresh")}));
  ASSERT_TRUE(written) << written.error().Text();
  EXPECT_EQ(ReadText(victim), "precious");
  EXPECT_EQ(ReadText(target), "new");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"planted", "q.json", "victim"}));
}

// The queue and the tray configuration are written as root: a link planted at the file's own
// name is replaced, never written through.
TEST(WriteFileDurably, ReplacesALinkPlantedAtTheTargetInsteadOfFollowingIt) {
  ScratchFolder folder;
  const auto target = folder.File("q.json");
  const auto victim = folder.File("victim");
  WriteText(victim, "precious");
  ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);

  auto written = WriteFileDurably(target, "new");
  ASSERT_TRUE(written) << written.error().Text();
  EXPECT_EQ(ReadText(victim), "precious");
  struct stat info {};
  // ReadText alone couldn't tell a new file from a link that was written through; lstat looks at
  // the entry itself.
  ASSERT_EQ(::lstat(target.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(ReadText(target), "new");
}

TEST(WriteFileDurably, LeavesTheOldFileWholeWhenTheTemporaryCannotBeMade) {
  ScratchFolder folder;
  const auto target = folder.File("q.json");
  WriteText(target, "old");
  const auto blocked = folder.File("blocked");
  ASSERT_TRUE(std::filesystem::create_directory(blocked));

  // Names keeps repeating its only entry, so all attempts meet the folder and the error of the
  // last one comes back.
  auto written = WriteFileDurably(target, "new", 0644, Names({blocked}));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().Text(), "open " + blocked + ": File exists");
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"blocked", "q.json"}));
}

TEST(WriteFileDurably, RemovesTheTemporaryWhenTheRenameFails) {
  ScratchFolder folder;
  // A non-empty folder at the target's name can't be replaced by a file.
  const auto target = folder.File("q.json");
  // Creates "q.json" as a folder with another inside. The temporary file is written in full, and
  // only the rename fails.
  std::filesystem::create_directories(target + "/inside");

  auto written = WriteFileDurably(target, "new", 0644, Names({folder.File("temp")}));
  ASSERT_FALSE(written);
  // Only the start is compared, which leaves the system's own reason open.
  EXPECT_TRUE(written.error().Text().starts_with("rename " + folder.File("temp") + " " + target))
      << written.error().Text();
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"q.json"});
}

// What a killed save leaves behind goes; other files, and what a link points at, stay.
TEST(RemoveLeftoverTempFiles, RemovesOnlyTheTargetsOwnTemporaries) {
  ScratchFolder folder;
  const auto target = folder.File("q.json");
  WriteText(target, "current");
  WriteText(RandomTempName(target), "half writ");
  WriteText(folder.File("q.json.tmp-"), "");
  WriteText(folder.File("other.json.tmp-0123456789abcdef"), "someone else's");
  WriteText(folder.File("q.json.bak"), "kept");
  WriteText(folder.File("victim"), "precious");
  ASSERT_EQ(::symlink(folder.File("victim").c_str(), folder.File("q.json.tmp-link").c_str()), 0);

  // The three are the random name, the bare "q.json.tmp-" and the link: the prefix decides, not
  // the digits after it.
  EXPECT_EQ(RemoveLeftoverTempFiles(target).size(), 3u);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"other.json.tmp-0123456789abcdef", "q.json",
                                                      "q.json.bak", "victim"}));
  EXPECT_EQ(ReadText(folder.File("victim")), "precious");
  // A folder that doesn't exist counts as nothing to remove, not as an error.
  EXPECT_TRUE(RemoveLeftoverTempFiles(folder.File("missing/q.json")).empty());
}

}  // namespace
}  // namespace tellora::sys
