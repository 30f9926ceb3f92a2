/*
 * Checks the reported uid and pid of a peer against processes the test controls: itself, and a
 * child running as another user. The fixture binds a listening socket, each test connects to it
 * with plain system calls, and the accepted descriptor is what gets asked about.
 */
#include "common/peer/stream_peer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "common/system/unique_fd.h"
#include "common/testing/as_user.h"
#include "common/testing/testing.h"

namespace tellora::peer {
namespace {

using sys::UniqueFd;
using testing::ExitStatus;
using testing::ForkAs;
using testing::kNobody;

// A listening local socket anyone may connect to.
class StreamPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strncpy(address_.sun_path, folder_.File("s").c_str(), sizeof address_.sun_path - 1);
    ASSERT_EQ(::bind(listener_.Get(), Address(), sizeof address_), 0);
    // Connecting needs write permission on the socket file, which the umask may have taken away;
    // the folder is opened below for the same child.
    ASSERT_EQ(::chmod(address_.sun_path, 0666), 0);
    ASSERT_EQ(::listen(listener_.Get(), 4), 0);
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::all);
  }
  const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }

  tellora::testing::ScratchFolder folder_;
  sockaddr_un address_{AF_UNIX, {}};
  UniqueFd listener_{::socket(AF_UNIX, SOCK_STREAM, 0)};
};

TEST_F(StreamPeerTest, NamesTheConnectingProcessAndItsUser) {
  UniqueFd mine(::socket(AF_UNIX, SOCK_STREAM, 0));
  ASSERT_EQ(::connect(mine.Get(), Address(), sizeof address_), 0);
  UniqueFd accepted(::accept(listener_.Get(), nullptr, nullptr));
  const Result<StreamPeer> peer = StreamPeerOf(accepted.Get());
  ASSERT_TRUE(peer) << peer.error().Text();
  EXPECT_EQ(peer->uid, ::geteuid());
  EXPECT_EQ(peer->pid, ::getpid());
}

TEST_F(StreamPeerTest, NamesAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  // Holds the child alive until its credentials have been read: it blocks on this pipe after
  // connecting.
  int release[2];
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ForkAs(kNobody, [&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, Address(), sizeof address_) != 0) return 1;
    char done = 0;
    return ::read(release[0], &done, 1) == 1 ? 0 : 2;
  });
  UniqueFd accepted(::accept(listener_.Get(), nullptr, nullptr));
  const Result<StreamPeer> peer = StreamPeerOf(accepted.Get());
  // The child is released and waited for before the result is checked, so a failed lookup does not
  // leave it blocked.
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  EXPECT_EQ(ExitStatus(child), 0);
  ::close(release[0]);
  ::close(release[1]);
  ASSERT_TRUE(peer) << peer.error().Text();
  EXPECT_EQ(peer->uid, kNobody);
  EXPECT_EQ(peer->pid, child);
}

// Relies on no descriptor being open at that number, so the system call itself fails.
TEST_F(StreamPeerTest, NotASocketIsAnError) { EXPECT_FALSE(StreamPeerOf(listener_.Get() + 1000)); }

}  // namespace
}  // namespace tellora::peer
