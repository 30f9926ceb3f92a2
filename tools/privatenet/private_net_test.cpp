#include "tools/privatenet/private_net.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tellora::tools {
namespace {

// Holds 127.0.0.1:49151 in the machine's network, as a running plugin does (unless one
// already does).
class HeldPort : public ::testing::Test {
 protected:
  void SetUp() override {
    holder_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder_, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kTrayEventPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(holder_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ASSERT_FALSE(PortIsFree(kTrayEventPort)) << "the port must be held for these tests";
  }
  void TearDown() override { ::close(holder_); }

  int holder_ = -1;
};

// In a child process: a private network has the port free and its loopback up; without one
// (not root), the held port is reported.
TEST_F(HeldPort, APrivateNetworkNeverSeesTheHeldPort) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto network = EnterPrivateNetwork();
    if (!network) ::_exit(10);
    const Status free = PortIsFree(kTrayEventPort);
    if (*network == Network::kPrivate) ::_exit(free ? 0 : 11);
    if (free) ::_exit(12);
    ::_exit(free.error().Text().find("127.0.0.1:49151 is taken") == 0 ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HeldPort, TheProgramRunsTheCommandOnlyWhereItCannotMeetThePlugin) {
  const std::string program = std::string(TELLORA_BIN_DIR) + "/tellora-private-net";
  const int raw = std::system((program + " /bin/sh -c 'exit 7' 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  // Root gets a network of its own and runs the command; others are stopped.
  EXPECT_EQ(WEXITSTATUS(raw), ::geteuid() == 0 ? 7 : 1);
}

}  // namespace
}  // namespace tellora::tools
