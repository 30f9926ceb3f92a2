// getpeereid (LOCAL_PEERCRED underneath): the credentials the peer had when it called
// connect; LOCAL_PEERPID names the process.
#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/peer/stream_peer.h"
#include "common/system/system_error.h"

namespace tellora::peer {

Result<StreamPeer> StreamPeerOf(int fd) {
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(fd, &uid, &gid) != 0) {
    return Fail(sys::SystemError("peer credentials", "getpeereid", errno));
  }
  pid_t pid = 0;
  socklen_t size = sizeof pid;
  if (::getsockopt(fd, SOL_LOCAL, LOCAL_PEERPID, &pid, &size) != 0) pid = 0;
  return StreamPeer{uid, pid};
}

}  // namespace tellora::peer
