#include "common/system/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/testing/testing.h"

namespace tellora::sys {
namespace {

using tellora::testing::ScratchFolder;

TEST(ReadWholeFile, GivesTheContentOrTheSystemReason) {
  ScratchFolder folder;
  const std::string big(200000, 'x');
  const std::string path = folder.Write("data", big);
  for (FileKind kind : {FileKind::kAny, FileKind::kRegular}) {
    auto content = ReadWholeFile(path, kind);
    ASSERT_TRUE(content) << content.error().Text();
    EXPECT_EQ(*content, big);

    auto missing = ReadWholeFile(folder.File("missing"), kind);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().Text(),
              "open " + folder.File("missing") + ": No such file or directory");
  }
  auto folderItself = ReadWholeFile(folder.Path().string());
  ASSERT_FALSE(folderItself);
  EXPECT_EQ(folderItself.error().Text(), "read " + folder.Path().string() + ": Is a directory");
}

TEST(ReadWholeFile, ARegularFileIsReadOnlyItself) {
  ScratchFolder folder;
  const std::string target = folder.Write("target", "secret");
  const std::string link = folder.File("link");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(ReadWholeFile(link).value_or("?"), "secret") << "links are followed for kAny";
  auto followed = ReadWholeFile(link, FileKind::kRegular);
  ASSERT_FALSE(followed);
  EXPECT_EQ(followed.error().Text(), "open " + link + ": Too many levels of symbolic links");
  // Nobody writes to the FIFO: a reader that waited would never return.
  auto waited = ReadWholeFile(fifo, FileKind::kRegular);
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error().Text(), "read " + fifo + ": not a regular file");
}

TEST(OpenForReading, SeparatesOpeningFromReading) {
  ScratchFolder folder;
  auto file = OpenForReading(folder.Write("a", "abc"));
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadToEnd(*file, "a").value_or("?"), "abc");
  EXPECT_EQ(ReadToEnd(*file, "a").value_or("?"), "") << "at its end already";

  auto missing = OpenForReading(folder.File("b"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "open " + folder.File("b") + ": No such file or directory");
}

}  // namespace
}  // namespace tellora::sys
