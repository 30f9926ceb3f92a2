// Who is at the other end of a connected local stream socket, as the kernel recorded it when
// the peer connected: what it says about itself counts for nothing.
//
// Thread-safety: keeps no state; any thread may call it.
#pragma once

#include <sys/types.h>

#include "common/error/error.h"

namespace tellora::peer {

struct StreamPeer {
  uid_t uid = 0;  // the effective uid of the process that connected
  pid_t pid = 0;  // that process; 0 where the system does not tell
};

// The peer of the connected local socket `fd` (stream_peer_linux.cpp, stream_peer_mac.cpp).
Result<StreamPeer> StreamPeerOf(int fd);

}  // namespace tellora::peer
