/*
 * Checks opening and reading files against real files, links, FIFOs and sockets in a scratch
 * folder or over a socket pair. Errors are compared as complete text, so their wording and whether
 * they begin with "open" or "read" is part of what is fixed here. The size bound is tried from
 * both sides: content exactly at the bound comes back whole, and one byte more is an error instead
 * of a shortened result.
 */
#include "common/system/file_read.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "common/testing/testing.h"

namespace tellora::sys {
namespace {

using tellora::testing::ScratchFolder;

TEST(ReadWholeFile, GivesTheContentOrTheSystemReason) {
  ScratchFolder folder;
  const std::string big(200000, 'x');
  const std::string path = folder.Write("data", big);
  for (FileKind kind : {FileKind::kAny, FileKind::kRegular}) {
    auto content = ReadWholeFile(path, {.kind = kind});
    ASSERT_TRUE(content) << content.error().Text();
    EXPECT_EQ(*content, big);

    auto missing = ReadWholeFile(folder.File("missing"), {.kind = kind});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().Text(),
              "open " + folder.File("missing") + ": No such file or directory");
  }
  // A folder can be opened for reading and only the read itself fails, so the expected text begins
  // with "read", unlike the missing file above.
  auto folderItself = ReadWholeFile(folder.Path().string());
  ASSERT_FALSE(folderItself);
  EXPECT_EQ(folderItself.error().Text(), "read " + folder.Path().string() + ": Is a directory");
}

// A file may grow after its size was looked at, and a pipe has none: the bound holds all
// the same, and a file exactly at it is whole.
TEST(ReadToEnd, StopsOneByteBeyondItsBoundWhateverTheFileSaid) {
  constexpr std::size_t kBound = 100000;
  struct Case {
    std::size_t given;
    bool whole;
  };
  // 99999 and 100000 bytes must arrive whole; 100001 and 400000 must be refused.
  for (const Case& c : {Case{kBound - 1, true}, Case{kBound, true}, Case{kBound + 1, false},
                        Case{4 * kBound, false}}) {
    SCOPED_TRACE(c.given);
    int ends[2];
    // A stream socket has no size to report, so the reader learns of the end only when the other
    // side closes.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    UniqueFd reader(ends[0]);
    // The writer needs its own thread because send blocks once the socket's buffer is full. The
    // lambda owns the sending end, which closes with it and so gives the reader its end of stream.
    std::jthread writer([writing = UniqueFd(ends[1]), given = c.given] {
      const std::string bytes(given, 'x');
      // One send may take only part of the bytes. MSG_NOSIGNAL makes a send to a closed peer
      // return an error; without it SIGPIPE would end the test process.
      for (std::size_t sent = 0; sent < bytes.size();) {
        // The reader stops early and closes its end; the write then fails and we are done.
        const ssize_t n =
            ::send(writing.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
      }
    });
    auto content = ReadToEnd(reader, "peer", kBound);
    // Closed before an assertion can leave the loop body: the writer's destructor joins and runs
    // before the reader's, so a writer still blocked in send would never be released.
    reader.Reset();
    if (c.whole) {
      ASSERT_TRUE(content) << content.error().Text();
      EXPECT_EQ(content->size(), c.given);
    } else {
      ASSERT_FALSE(content);
      EXPECT_EQ(content.error().Text(), "read peer: larger than 100000 bytes");
    }
  }
}

TEST(ReadToEnd, AFileGrownAfterItsOpenIsRefusedAtTheBound) {
  ScratchFolder folder;
  const std::string path = folder.Write("locale.conf", "LANG=de_DE.UTF-8\n");
  // The file holds 17 bytes when it is opened and claims 1 TiB by the time it is read.
  auto file = OpenForReading(path, FileKind::kRegular);
  ASSERT_TRUE(file) << file.error().Text();
  // What its owner can do in an instant, and a reader that trusted the size would read.
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
  auto content = ReadToEnd(*file, path, 64 * 1024);
  ASSERT_FALSE(content);
  EXPECT_EQ(content.error().Text(), "read " + path + ": larger than 65536 bytes");
}

TEST(ReadWholeFile, KeepsToTheBoundOfEitherKind) {
  ScratchFolder folder;
  const std::string path = folder.Write("data", std::string(1000, 'x'));
  for (FileKind kind : {FileKind::kAny, FileKind::kRegular}) {
    // An error becomes the one-character "?", so a refused read shows as size 1 instead of 1000.
    EXPECT_EQ(ReadWholeFile(path, {.kind = kind, .maxBytes = 1000}).value_or("?").size(), 1000u);
    auto larger = ReadWholeFile(path, {.kind = kind, .maxBytes = 999});
    ASSERT_FALSE(larger);
    EXPECT_EQ(larger.error().Text(), "read " + path + ": larger than 999 bytes");
  }
}

TEST(ReadWholeFile, ARegularFileIsReadOnlyItself) {
  ScratchFolder folder;
  const std::string target = folder.Write("target", "secret");
  const std::string link = folder.File("link");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(ReadWholeFile(link).value_or("?"), "secret") << "links are followed for kAny";
  auto followed = ReadWholeFile(link, {.kind = FileKind::kRegular});
  ASSERT_FALSE(followed);
  EXPECT_EQ(followed.error().Text(), "open " + link + ": Too many levels of symbolic links");
  // Nobody writes to the FIFO: a reader that waited would never return.
  auto waited = ReadWholeFile(fifo, {.kind = FileKind::kRegular});
  // The FIFO's error begins with "read" while the link's begins with "open": the link already
  // fails at the open.
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error().Text(), "read " + fifo + ": not a regular file");
}

TEST(OpenForReading, SeparatesOpeningFromReading) {
  ScratchFolder folder;
  auto file = OpenForReading(folder.Write("a", "abc"));
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadToEnd(*file, "a", 3).value_or("?"), "abc");
  // The second read goes on from the descriptor's offset, so it succeeds with empty content; an
  // error would show as "?".
  EXPECT_EQ(ReadToEnd(*file, "a", 3).value_or("?"), "") << "at its end already";

  auto missing = OpenForReading(folder.File("b"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "open " + folder.File("b") + ": No such file or directory");
}

}  // namespace
}  // namespace tellora::sys
