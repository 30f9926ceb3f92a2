// Who owns the socket a request came from. A reply goes to the request's source address, so
// the owner of the socket bound there is the one who reads it: OwnerOf(source, local) is the
// uid owning the UDP socket bound at `source` that sent a datagram to `local`. The lookup is
// the kernel's socket table, shared with the tray (common/peer/udp_owners.h).
//
// Thread-safety: the system's implementation may be used from any thread; it answers one
// question at a time.
#pragma once

#include <memory>

#include "common/peer/udp_owners.h"
#include "plugin/uiserver/endpoint.h"

namespace tellora::plugin::uiserver {

using SenderIdentity = peer::UdpOwners;

inline std::shared_ptr<SenderIdentity> SystemSenderIdentity() { return peer::SystemUdpOwners(); }

}  // namespace tellora::plugin::uiserver
