// SO_PEERCRED: the credentials the peer had when it called connect.
#include <errno.h>
#include <sys/socket.h>

#include "common/peer/stream_peer.h"
#include "common/system/system_error.h"

namespace tellora::peer {

Result<StreamPeer> StreamPeerOf(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return Fail(sys::SystemError("peer credentials", "getsockopt", errno));
  }
  return StreamPeer{credentials.uid, credentials.pid};
}

}  // namespace tellora::peer
