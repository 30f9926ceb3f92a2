#include "common/peer/udp_owners.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "common/system/unique_fd.h"
#include "common/testing/as_user.h"

namespace tellora::peer {
namespace {

using sys::UniqueFd;
using testing::ExitStatus;
using testing::ForkAs;
using testing::kNobody;

constexpr std::uint32_t kAnyAddress = 0;

// A UDP socket bound at `address` on a port of the system's choosing; that port, or 0.
std::uint16_t BindUdp(int fd, std::uint32_t address) {
  sockaddr_in wanted = ToSockaddr({address, 0});
  socklen_t size = sizeof wanted;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&wanted), sizeof wanted) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&wanted), &size) != 0) {
    return 0;
  }
  return ntohs(wanted.sin_port);
}

// Where the socket is bound, and whether it is connected to the one who asks about it.
struct Shape {
  const char* name;
  std::uint32_t boundAt;
  bool connectedToAsker;
};

constexpr Shape kShapes[] = {
    {"unconnected on 127.0.0.1 (the plugin's, or a tray's)", kLoopbackAddress, false},
    {"unconnected on any address", kAnyAddress, false},
    {"connected to the asker", kLoopbackAddress, true},
};

// The asker: a socket on 127.0.0.1 whose datagrams the socket looked up would take.
class UdpOwnersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = BindUdp(asker_.Get(), kLoopbackAddress);
    ASSERT_NE(port_, 0);
  }
  Endpoint Asker() const { return {kLoopbackAddress, port_}; }

  // Opens a socket of `shape` (in a child of uid `uid`, or here when it is ours), looks it up
  // at 127.0.0.1, then lets it go; the answer.
  Result<uid_t> LookUp(const Shape& shape, uid_t uid) {
    int ports[2], release[2];
    if (::pipe(ports) != 0 || ::pipe(release) != 0) return Fail("pipe");
    const sockaddr_in asker = ToSockaddr(Asker());
    const pid_t child = ForkAs(uid, [&] {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      std::uint16_t port = BindUdp(fd, shape.boundAt);
      if (shape.connectedToAsker &&
          ::connect(fd, reinterpret_cast<const sockaddr*>(&asker), sizeof asker) != 0) {
        port = 0;
      }
      if (::write(ports[1], &port, sizeof port) != sizeof port) return 1;
      char done = 0;
      return ::read(release[0], &done, 1) == 1 ? 0 : 2;  // keeps the socket until released
    });
    std::uint16_t port = 0;
    const bool told = ::read(ports[0], &port, sizeof port) == sizeof port && port != 0;
    const Result<uid_t> owner = owners_->OwnerOf({kLoopbackAddress, port}, Asker());
    const bool released = ::write(release[1], "x", 1) == 1;
    const int status = ExitStatus(child);
    for (int fd : {ports[0], ports[1], release[0], release[1]}) ::close(fd);
    if (!told || !released || status != 0) return Fail("child " + std::to_string(status));
    gone_ = {kLoopbackAddress, port};
    return owner;
  }

  UniqueFd asker_{::socket(AF_INET, SOCK_DGRAM, 0)};
  std::uint16_t port_ = 0;
  Endpoint gone_;  // the last socket looked up, closed since
  std::shared_ptr<UdpOwners> owners_ = SystemUdpOwners();
};

TEST_F(UdpOwnersTest, FindsTheOwnerOfASocketOfThisUser) {
  UniqueFd mine(::socket(AF_INET, SOCK_DGRAM, 0));
  const std::uint16_t port = BindUdp(mine.Get(), kLoopbackAddress);
  ASSERT_NE(port, 0);
  const Result<uid_t> owner = owners_->OwnerOf({kLoopbackAddress, port}, Asker());
  ASSERT_TRUE(owner) << owner.error().Text();
  EXPECT_EQ(*owner, ::geteuid());
}

// What the plugin asks about a tray's socket and a tray about the plugin's: the socket that
// takes the asker's datagrams, however it is bound, and nothing once it is closed.
TEST_F(UdpOwnersTest, FindsAnotherUsersSocketHoweverBound) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const Result<uid_t> owner = LookUp(shape, kNobody);
    ASSERT_TRUE(owner) << owner.error().Text();
    EXPECT_EQ(*owner, kNobody);

    const Result<uid_t> gone = owners_->OwnerOf(gone_, Asker());
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().Text(), "no UDP socket at " + ToString(gone_));
  }
}

// A socket connected elsewhere never takes the asker's datagrams; nor does a peer port of 0
// (a question about whoever takes anyone's datagrams) find a connected one.
TEST_F(UdpOwnersTest, AConnectedSocketIsFoundOnlyForItsPeer) {
  UniqueFd connected(::socket(AF_INET, SOCK_DGRAM, 0));
  const std::uint16_t port = BindUdp(connected.Get(), kLoopbackAddress);
  const sockaddr_in elsewhere = ToSockaddr({kLoopbackAddress, 9});
  ASSERT_EQ(
      ::connect(connected.Get(), reinterpret_cast<const sockaddr*>(&elsewhere), sizeof elsewhere),
      0);
  for (const Endpoint& asker : {Asker(), Endpoint{kLoopbackAddress, 0}}) {
    EXPECT_FALSE(owners_->OwnerOf({kLoopbackAddress, port}, asker)) << ToString(asker);
  }
  EXPECT_TRUE(owners_->OwnerOf({kLoopbackAddress, port}, {kLoopbackAddress, 9}));
}

}  // namespace
}  // namespace tellora::peer
