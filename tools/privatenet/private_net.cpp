#include "tools/privatenet/private_net.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/system/system_error.h"
#include "common/system/unique_fd.h"

namespace tellora::tools {

namespace {

Status LoopbackUp() {
  const sys::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) return Fail(sys::SystemError("socket", errno));
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // SIOCSIFFLAGS replaces the whole set of flags, so the present ones are read first and kept.
  if (::ioctl(socket.Get(), SIOCGIFFLAGS, &request) != 0)
    return Fail(sys::SystemError("read lo's flags", errno));
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
  if (::ioctl(socket.Get(), SIOCSIFFLAGS, &request) != 0)
    return Fail(sys::SystemError("bring lo up", errno));
  return {};
}

}  // namespace

Result<Network> EnterPrivateNetwork() {
  if (::unshare(CLONE_NEWNET) != 0) {
    // Not allowed here (no privilege, or namespaces switched off): the machine's network.
    if (errno == EPERM || errno == EINVAL || errno == ENOSPC || errno == ENOSYS) {
      return Network::kShared;
    }
    return Fail(sys::SystemError("unshare the network", errno));
  }
  // The thread has already left the machine's network here, so a failure can't be reported as
  // kShared.
  if (auto up = LoopbackUp(); !up) return Fail(up.error());
  return Network::kPrivate;
}

Status PortIsFree(std::uint16_t port) {
  const sys::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) return Fail(sys::SystemError("socket", errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A socket bound to the wildcard address on this port also makes the bind fail with EADDRINUSE.
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const std::string where = "127.0.0.1:" + std::to_string(port);
    if (errno == EADDRINUSE) return Fail(where + " is taken, most likely by another plugin");
    return Fail(sys::SystemError("bind " + where, errno));
  }
  return {};
}

}  // namespace tellora::tools
