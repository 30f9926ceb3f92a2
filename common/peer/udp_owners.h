// Who owns a UDP socket, as the kernel records it. Both programs ask before trusting a
// datagram on 127.0.0.1, where any local user may bind a port: the plugin about the socket a
// tray's request came from (its reply goes there), the tray about the socket at the plugin's
// address (its polls go there).
//
// Thread-safety: the system's implementation may be used from any thread; it answers one
// question at a time.
#pragma once

#include <sys/types.h>

#include <memory>

#include "common/error/error.h"
#include "common/peer/endpoint.h"

namespace tellora::peer {

class UdpOwners {
 public:
  virtual ~UdpOwners() = default;
  // The uid owning the UDP socket bound at `socket` that takes the datagrams `peer` sends
  // there: the one the kernel would deliver them to, bound at that address or at any address,
  // connected to `peer` or not. A `peer` port of 0 finds only unconnected sockets. Errors:
  // "no UDP socket at ADDRESS:PORT" when there is none, or the lookup's own failure.
  virtual Result<uid_t> OwnerOf(const Endpoint& socket, const Endpoint& peer) = 0;
};

// The system's socket table (udp_owners_linux.cpp, udp_owners_mac.cpp).
std::shared_ptr<UdpOwners> SystemUdpOwners();

}  // namespace tellora::peer
