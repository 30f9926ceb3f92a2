/*
 * Checks Zip and Unzip against each other and pins what a round trip alone would miss: the ten
 * header bytes, the error texts for damaged streams, the joining of members and the size limit.
 * Zipped makes the streams, which the tests then unpack, join, cut or alter.
 */
#include "common/gzip/gzip.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tellora::gzip {
namespace {

constexpr unsigned char kZlibUnixOs = 3;  // the OS byte zlib writes on Unix systems

// ASSERT_TRUE can't stand in a function that returns a value, so a failure is recorded, an empty
// string comes back and the test goes on.
std::string Zipped(std::string_view data) {
  auto zipped = Zip(data);
  EXPECT_TRUE(zipped) << zipped.error().Text();
  return zipped ? *zipped : std::string();
}

// 7919 and 10007 share no factor, so the numbers repeat only after 10007 steps; the text starts
// "0,7919,5831,".
std::string Numbers() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::to_string(i * 7919 % 10007) + ",";
  return text;
}

TEST(Gzip, UnzipGivesBackWhatZipTookIn) {
  for (const std::string& data :
       {std::string(), std::string("{\"Events\":null}"), Numbers(), std::string(300000, '\0')}) {
    const auto unzipped = Unzip(Zipped(data));
    ASSERT_TRUE(unzipped) << unzipped.error().Text();
    EXPECT_EQ(*unzipped, data);
  }
}

// Each thread keeps one stream for all its members: what came before must not leak into the
// next member, and threads must not share a stream.
TEST(Gzip, ZipGivesTheSameBytesWhateverCameBefore) {
  const std::string small = "{\"Events\":null}";
  const std::string alone = Zipped(small);
  Zipped(Numbers());
  EXPECT_EQ(Zipped(small), alone);
  std::vector<std::string> fromThreads(4);
  {
    std::vector<std::thread> threads;
    for (auto& out : fromThreads) {
      threads.emplace_back([&out, &small] {
        // The last pass is i = 19, an odd one, so `out` ends up holding `small` zipped right after
        // a large member.
        for (int i = 0; i < 20; ++i) out = i % 2 == 0 ? Zipped(Numbers()) : Zipped(small);
      });
    }
    // The results are read below, so the threads must be done by then; destroying an unjoined
    // std::thread would end the program.
    for (auto& thread : threads) thread.join();
  }
  for (const auto& out : fromThreads) EXPECT_EQ(out, alone);
}

TEST(Gzip, ZipWritesAPlainHeaderAtTheHighestLevel) {
  const std::string zipped = Zipped("{\"Events\":null,\"EndpointID\":\"\"}");
  // Must stop the test on failure: begin() + 10 would run past the end of a shorter string.
  ASSERT_GE(zipped.size(), 10U);
  const std::vector<unsigned char> header(zipped.begin(), zipped.begin() + 10);
  const std::vector<unsigned char> want = {0x1f,       0x8b,  // ID1, ID2
                                           8,                 // CM: deflate
                                           0,                 // FLG: no name, comment, extra, CRC
                                           0,          0,    0, 0,  // MTIME: none
                                           2,  // XFL: slowest, strongest compression
                                           kZlibUnixOs};
  EXPECT_EQ(header, want);
}

TEST(Gzip, UnzipJoinsConcatenatedMembers) {
  const auto unzipped = Unzip(Zipped("first,") + Zipped("") + Zipped("second"));
  ASSERT_TRUE(unzipped) << unzipped.error().Text();
  EXPECT_EQ(*unzipped, "first,second");
}

TEST(Gzip, UnzipRefusesDamagedStreams) {
  const std::string good = Zipped(Numbers());
  std::string badChecksum = good;
  // The trailer is four bytes of CRC-32 and four of length, so size - 6 is the third checksum
  // byte.
  badChecksum[badChecksum.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
  // Cutting five bytes takes the length and the last checksum byte. A lone 0x1f is a valid start
  // of a header, so it counts as a truncated member, while zero bytes are a wrong header.
  const struct {
    const char* name;
    std::string data;
    std::string error;
  } cases[] = {
      {"empty", "", "gzip: unexpected end of stream"},
      {"not gzip", "{\"Menu\":[]}", "gzip: incorrect header check"},
      {"truncated", good.substr(0, good.size() - 5), "gzip: unexpected end of stream"},
      {"wrong checksum", badChecksum, "gzip: incorrect data check"},
      {"bytes after the member", good + std::string(2, '\0'), "gzip: incorrect header check"},
      {"start of a second member", good + "\x1f", "gzip: unexpected end of stream"},
  };
  for (const auto& c : cases) {
    const auto unzipped = Unzip(c.data);
    ASSERT_FALSE(unzipped) << c.name;
    EXPECT_EQ(unzipped.error().Text(), c.error) << c.name;
  }
}

TEST(Gzip, UnzipStopsAtTheSizeLimit) {
  const std::size_t limit = 1 << 20;
  const auto exact = Unzip(Zipped(std::string(limit, 'a')), limit);
  ASSERT_TRUE(exact) << exact.error().Text();
  EXPECT_EQ(exact->size(), limit);

  const std::string bomb = Zipped(std::string(20 * limit, '\0'));  // about 20 KiB
  const auto refused = Unzip(bomb, limit);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "gzip: content longer than 1048576 bytes");
  // The limit covers all members together: each of these fits alone, but 1 + 1048576 bytes is one
  // too many.
  EXPECT_FALSE(Unzip(Zipped("x") + Zipped(std::string(limit, 'b')), limit));
}

}  // namespace
}  // namespace tellora::gzip
