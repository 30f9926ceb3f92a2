/*
 * Runs listeners and clients against each other through socket files in a directory made fresh for
 * each test. The tests cover the exchange of bytes, the handling of the path, exact error texts,
 * closing from another thread, and who may connect. Where both ends must act at once, the listener
 * runs on a second thread, and what it writes is read only after join. Elsewhere one thread can
 * play both ends, since a dial completes once the connection is queued, before Accept takes it.
 */
#include "common/namedpipes/namedpipes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/as_user.h"

namespace tellora::namedpipes {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sockets must not leak into the programs the plugin starts.
bool ClosedOnExec(Connection& connection) {
  return (::fcntl(connection.socket().native_handle(), F_GETFD) & FD_CLOEXEC) != 0;
}

// A fresh directory under /tmp, short enough for socket addresses; removed afterwards.
class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tellora-pipes-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(PipeTest, DialedConnectionExchangesBytesBothWays) {
  auto listener = CreatePipe(PathOf("sock"), PipeSettings{"D:P(A;OICI;GA;;;SY)"});
  ASSERT_TRUE(listener) << listener.error().Text();
  std::string request(5, '\0');
  std::thread server([&] {
    auto peer = listener->Accept();
    ASSERT_TRUE(peer) << peer.error().Text();
    EXPECT_TRUE(ClosedOnExec(*peer));
    // Returns once the five bytes of "hello" are in, without waiting for the client to end its
    // stream, so the reply can follow.
    ASSERT_TRUE(peer->ReadFull(request));
    ASSERT_TRUE(peer->WriteAll("world!"));
    EXPECT_TRUE(peer->Close());
  });
  auto client = DialPipe(PathOf("sock"), 5s);
  ASSERT_TRUE(client) << client.error().Text();
  EXPECT_TRUE(ClosedOnExec(*client));
  ASSERT_TRUE(client->WriteAll("hello"));
  // Returns only once the server's end is closed, since nothing else marks the end of the reply.
  auto reply = client->ReadAll();
  server.join();
  ASSERT_TRUE(reply) << reply.error().Text();
  EXPECT_EQ(*reply, "world!");
  EXPECT_EQ(request, "hello");

  // The peer is gone: asking for more than the stream holds is an error.
  char more[1];
  auto read = client->ReadFull(more);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Text(), "read unix " + PathOf("sock") + ": end of file");
  EXPECT_TRUE(client->Close());
  EXPECT_TRUE(listener->Close());
}

TEST_F(PipeTest, ReplacesAFileAtThePath) {
  // The temporary stream closes at the end of the statement and leaves a plain file; bind refuses
  // a path that exists, so CreatePipe has to remove it first.
  std::ofstream(PathOf("sock")) << "stale";
  auto listener = CreatePipe(PathOf("sock"), {});
  ASSERT_TRUE(listener) << listener.error().Text();
  EXPECT_TRUE(fs::is_socket(PathOf("sock")));
  EXPECT_TRUE(DialPipe(PathOf("sock"), 5s));
}

TEST_F(PipeTest, NameIsAPathRelativeToTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  auto listener = CreatePipe(R"(\\.\pipe\CoreToTellora)", {});
  auto client = DialPipe(R"(\\.\pipe\CoreToTellora)", 5s);
  // The working directory belongs to the whole process, so it is put back after both calls that
  // use the relative name and before a failed ASSERT could return early.
  fs::current_path(before);
  ASSERT_TRUE(listener) << listener.error().Text();
  EXPECT_TRUE(client);
  EXPECT_TRUE(fs::is_socket(dir_ / R"(\\.\pipe\CoreToTellora)"));
}

TEST_F(PipeTest, ListeningFailsWhereNoSocketCanBeMade) {
  auto listener = CreatePipe(PathOf("missing/sock"), {});
  ASSERT_FALSE(listener);
  EXPECT_EQ(listener.error().Text(),
            "listen unix " + PathOf("missing/sock") + ": bind: no such file or directory");
}

TEST_F(PipeTest, DialFailsAtOnceWhenNobodyListens) {
  {
    auto closed = CreatePipe(PathOf("closed"), {});
    ASSERT_TRUE(closed);
  }  // leaves its socket file behind with no listener
  struct Case {
    std::string name;
    std::string reason;
  };
  for (const Case& c :
       {Case{"absent", "no such file or directory"}, Case{"closed", "connection refused"}}) {
    // Waiting out the timeout instead would end in a timeout error, not this one.
    auto client = DialPipe(PathOf(c.name), 1min);
    ASSERT_FALSE(client) << c.name;
    EXPECT_EQ(client.error().Text(), "dial unix " + PathOf(c.name) + ": connect: " + c.reason);
  }
}

TEST_F(PipeTest, DialGivesUpWhenTheListenerNeverAccepts) {
  // A listener with the smallest backlog that never accepts.
  boost::asio::io_context io;
  boost::asio::local::stream_protocol::acceptor acceptor(
      io, boost::asio::local::stream_protocol::endpoint(PathOf("full")));
  // The constructor already listens with the default backlog; listening again shrinks it to 0.
  acceptor.listen(0);
  std::vector<Connection> queued;
  // How many connections a backlog of 0 still admits is up to the system, so the test dials until
  // one times out; 100 only bounds the loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto client = DialPipe(PathOf("full"), 300ms);
    if (!client) {
      EXPECT_EQ(client.error().Text(),
                "dial unix " + PathOf("full") + ": connect: connection timed out");
      return;
    }
    queued.push_back(std::move(*client));
  }
  FAIL() << "the backlog never filled";
}

TEST_F(PipeTest, CloseEndsAWaitingAccept) {
  auto listener = CreatePipe(PathOf("sock"), {});
  ASSERT_TRUE(listener);
  // Differs from the expected text, so the check below also shows that Accept returned.
  Result<Connection> accepted = Fail("not run");
  std::thread server([&] { accepted = listener->Accept(); });
  // May run before the thread reaches Accept or while it waits; the error must read the same
  // either way.
  EXPECT_TRUE(listener->Close());
  server.join();
  ASSERT_FALSE(accepted);
  EXPECT_EQ(accepted.error().Text(), "accept unix " + PathOf("sock") + ": listener closed");
  EXPECT_FALSE(listener->Close());
}

// Under a umask that lets anyone write, another user could post requests to the socket.
TEST_F(PipeTest, OnlyTheOwnerMayConnectWhateverTheUmask) {
  fs::permissions(dir_, fs::perms::all);  // the folder is no obstacle: the socket's mode is
  // With a umask of 0 nothing is masked off the new file, so a mode of 0600 has to come from
  // CreatePipe itself.
  const mode_t umask = ::umask(0);
  auto listener = CreatePipe(PathOf("sock"), {});
  ::umask(umask);
  ASSERT_TRUE(listener) << listener.error().Text();
  struct stat info {};
  ASSERT_EQ(::stat(PathOf("sock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  sockaddr_un address{AF_UNIX, {}};
  PathOf("sock").copy(address.sun_path, sizeof address.sun_path - 1);
  // Raw calls keep errno at hand: 0 means refused for lack of permission, 1 connected, 2 any other
  // failure. If socket fails, fd is -1, connect fails with EBADF, and the result is 2.
  const pid_t child = tellora::testing::ForkAs(tellora::testing::kNobody, [&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 1;
    return errno == EACCES ? 0 : 2;
  });
  EXPECT_EQ(tellora::testing::ExitStatus(child), 0) << "1: connected, 2: failed otherwise";
}

TEST_F(PipeTest, PeerIsWhoConnected) {
  auto listener = CreatePipe(PathOf("sock"), {});
  ASSERT_TRUE(listener) << listener.error().Text();
  auto client = DialPipe(PathOf("sock"), 5s);
  ASSERT_TRUE(client) << client.error().Text();
  auto accepted = listener->Accept();
  ASSERT_TRUE(accepted) << accepted.error().Text();
  const auto peer = accepted->Peer();
  ASSERT_TRUE(peer) << peer.error().Text();
  // Both ends are this process, so the recorded peer is the test itself.
  EXPECT_EQ(peer->uid, ::geteuid());
  EXPECT_EQ(peer->pid, ::getpid());
}

}  // namespace
}  // namespace tellora::namedpipes
