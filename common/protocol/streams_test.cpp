/*
 * Checks the streams over a real local socket, with a thread as the peer, and in memory. Both ends
 * of the socket test read until the other side stops sending, so the order of write, shutdown and
 * close is what lets each of them finish.
 */
#include "common/protocol/streams.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

namespace tellora::protocol {
namespace {

using namespace std::chrono_literals;

// Gives what arrived before the end or a failure; only `failure` tells the two apart.
std::string ReadToEnd(ByteReader& reader, std::optional<Error>& failure) {
  std::string got;
  char buffer[16];
  for (;;) {
    auto count = reader.Read(buffer);
    if (!count) failure = count.error();
    if (!count || *count == 0) return got;
    got.append(buffer, *count);
  }
}

TEST(ConnectionStreams, CarryBytesBothWaysAndSeeTheEnd) {
  // An array, not a pointer to a literal, because mkdtemp writes the real name over the X's.
  char pattern[] = "/tmp/tellora-proto-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  auto listener = namedpipes::CreatePipe((dir / "sock").string(), {});
  ASSERT_TRUE(listener) << listener.error().Text();
  std::string request;
  std::optional<Error> peerFailure;
  std::thread peer([&] {
    auto connection = listener->Accept();
    if (!connection) return;
    ConnectionReader reader(*connection);
    request = ReadToEnd(reader, peerFailure);
    EXPECT_TRUE(ConnectionWriter(*connection).Write("pong"));
    EXPECT_TRUE(connection->Close());
  });
  auto connection = namedpipes::DialPipe((dir / "sock").string(), 5s);
  std::string answer;
  std::optional<Error> failure;
  if (connection) {
    EXPECT_TRUE(ConnectionWriter(*connection).Write("ping"));
    boost::system::error_code ignored;
    // Ends only the sending direction. The peer answers after it has seen the end of the request,
    // so without this both sides would wait for each other.
    connection->socket().shutdown(namedpipes::Connection::Socket::shutdown_send, ignored);
    ConnectionReader reader(*connection);
    answer = ReadToEnd(reader, failure);
  }
  // Joined before any ASSERT below can return, since destroying a joinable thread ends the
  // process; it also makes `request` and `peerFailure` ready to read.
  peer.join();
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(connection) << connection.error().Text();
  EXPECT_FALSE(failure || peerFailure);
  EXPECT_EQ(request, "ping");
  EXPECT_EQ(answer, "pong");
}

TEST(StringReader, HandsOutItsBytesInChunksThenTheEnd) {
  // The buffer holds 8 bytes, so it is the chunk limit of 2 that splits the text.
  StringReader reader("hello", 2);
  std::vector<std::string> reads;
  char buffer[8];
  for (auto count = reader.Read(buffer); count && *count > 0; count = reader.Read(buffer)) {
    reads.emplace_back(buffer, *count);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"he", "ll", "o"}));
}

}  // namespace
}  // namespace tellora::protocol
