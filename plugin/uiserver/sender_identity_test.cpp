/*
 * Checks the system's owner lookup against real UDP sockets on loopback. The fixture opens a
 * server socket on a port the system picks; a client sends it one datagram, and OwnerOf is asked
 * who owns the socket at the address it came from. One test uses a socket of this process, the
 * other forks a child as another user and needs root.
 */
#include "plugin/uiserver/sender_identity.h"

#include <gtest/gtest.h>

#include "plugin/uiserver/test_support.h"

namespace tellora::plugin::uiserver {
namespace {

using testing::ExitStatus;
using testing::ForkAs;
using testing::kNobody;

class SystemSenders : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listening = ListenUDP({kLoopbackAddress, 0});
    ASSERT_TRUE(listening) << listening.error().Text();
    server = std::move(*listening);
    // A datagram that never arrives then fails the test instead of hanging it.
    ASSERT_TRUE(server->SetReadDeadline(testing::kGenerous));
  }
  // The source of the next datagram to the server.
  Endpoint NextSource() {
    std::array<char, 16> buffer{};
    const auto got = server->ReadFrom(buffer);
    EXPECT_TRUE(got) << got.error().error.Text();
    return got ? got->source : Endpoint{};
  }

  SocketPtr server;
  std::shared_ptr<SenderIdentity> senders = SystemSenderIdentity();
};

TEST_F(SystemSenders, FindsTheOwnerOfThisProcesssSocket) {
  // Lives until the end of the test, as the lookup can find only a socket that is still open.
  testing::TrayClient tray;
  ASSERT_TRUE(tray.Send("x", server->LocalEndpoint().port));
  const auto owner = senders->OwnerOf(NextSource(), server->LocalEndpoint());
  ASSERT_TRUE(owner) << owner.error().Text();
  EXPECT_EQ(*owner, ::geteuid());
}

// Unconnected (the tray's way) and connected sockets of another user, found exactly.
TEST_F(SystemSenders, FindsAnotherUsersSocketConnectedOrNot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  for (const bool connected : {false, true}) {
    // The child blocks on this pipe after sending, so its socket is still there during the lookup.
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const sockaddr_in to = testing::LoopbackAddress(server->LocalEndpoint().port);
    const pid_t child = ForkAs(kNobody, [&] {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      const auto* target = reinterpret_cast<const sockaddr*>(&to);
      if (connected && ::connect(fd, target, sizeof to) != 0) return 1;
      if (::sendto(fd, "x", 1, 0, connected ? nullptr : target, connected ? 0 : sizeof to) != 1) {
        return 2;
      }
      char done = 0;
      return ::read(release[0], &done, 1) == 1 ? 0 : 3;  // keeps the socket until released
    });
    const Endpoint source = NextSource();
    const auto owner = senders->OwnerOf(source, server->LocalEndpoint());
    // Released before the result is asserted: an ASSERT leaving the test earlier would leave the
    // child blocked in its read.
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    EXPECT_EQ(ExitStatus(child), 0) << "connected: " << connected;
    ::close(release[0]);
    ::close(release[1]);
    ASSERT_TRUE(owner) << owner.error().Text();
    EXPECT_EQ(*owner, kNobody) << "connected: " << connected;

    // The child's exit closed its socket, so the same question must now fail rather than repeat
    // the old owner.
    const auto gone = senders->OwnerOf(source, server->LocalEndpoint());
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().Text(), "no UDP socket at " + ToString(source));
  }
}

}  // namespace
}  // namespace tellora::plugin::uiserver
