// Who owns the socket a request came from. A reply goes to the request's source address, so
// the owner of the socket bound there is the one who reads it.
//
// Thread-safety: the system's implementation may be used from any thread; it answers one
// question at a time.
#pragma once

#include <sys/types.h>

#include <memory>

#include "common/error/error.h"
#include "plugin/uiserver/endpoint.h"

namespace tellora::plugin::uiserver {

class SenderIdentity {
 public:
  virtual ~SenderIdentity() = default;
  // The uid owning the UDP socket bound at `source` that sent a datagram to `local`.
  virtual Result<uid_t> OwnerOf(const Endpoint& source, const Endpoint& local) = 0;
};

// The system's socket table (sender_identity_linux.cpp, sender_identity_mac.cpp).
std::shared_ptr<SenderIdentity> SystemSenderIdentity();

}  // namespace tellora::plugin::uiserver
