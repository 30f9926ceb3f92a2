// A network of one's own for whatever starts a plugin: trays and plugins meet on the fixed
// UDP port 127.0.0.1:49151, so a test or a demo that shares the machine's network with
// another plugin would talk to the wrong one without noticing.
//
// Thread-safety: EnterPrivateNetwork changes the namespace of the calling thread only; call
// it before the process starts threads (children inherit it).
#pragma once

#include <cstdint>

#include "common/error/error.h"

namespace tellora::tools {

inline constexpr std::uint16_t kTrayEventPort = 49151;

enum class Network {
  kPrivate,  // a network namespace of its own, with only its loopback interface, up
  kShared,   // the machine's own: no namespace could be made here (not root)
};

// Moves the calling thread into a new network namespace and brings its loopback up; where
// the system refuses a namespace, stays in the machine's network. An error when the
// namespace was made but its loopback could not be brought up.
Result<Network> EnterPrivateNetwork();

// Whether a UDP socket may bind 127.0.0.1:`port` now; an error names what holds it.
Status PortIsFree(std::uint16_t port);

}  // namespace tellora::tools
