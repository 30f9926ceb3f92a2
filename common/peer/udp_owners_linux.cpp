// The owner of a UDP socket from the kernel's socket diagnostics: one exact
// SOCK_DIAG_BY_FAMILY request over a NETLINK_SOCK_DIAG socket, kept open between requests
// (every tray poll asks, and opening a socket cost as much as the question). Any user may ask.
#include <arpa/inet.h>
#include <errno.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <mutex>
#include <system_error>

#include "common/peer/udp_owners.h"
#include "common/system/system_error.h"
#include "common/system/unique_fd.h"

namespace tellora::peer {

namespace {

struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 body;
};

constexpr int kAnswerWaitSeconds = 1;  // the kernel answers at once; this only bounds a fault

using sys::UniqueFd;

// Every failure of the lookup says where it happened.
constexpr std::string_view kDiagnostics = "socket diagnostics:";

// The kernel finds the socket the way it routes an arriving datagram: idiag_src is the
// datagram's source and idiag_dst the receiving socket's own address. So the peer goes
// first. This matches connected and unconnected sockets alike, and sockets bound at any
// address; the other way round it finds the peer's socket.
DiagRequest ExactUdpLookup(const Endpoint& socket, const Endpoint& peer, std::uint32_t sequence) {
  DiagRequest request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  request.header.nlmsg_flags = NLM_F_REQUEST;  // no dump: one socket or an error
  request.header.nlmsg_seq = sequence;
  request.body.sdiag_family = AF_INET;
  request.body.sdiag_protocol = IPPROTO_UDP;
  request.body.idiag_states = ~0U;
  request.body.id.idiag_src[0] = htonl(peer.address);
  request.body.id.idiag_sport = htons(peer.port);
  request.body.id.idiag_dst[0] = htonl(socket.address);
  request.body.id.idiag_dport = htons(socket.port);
  request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return request;
}

Result<UniqueFd> OpenDiagSocket() {
  UniqueFd fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!fd.Valid()) return Fail(sys::SystemError(kDiagnostics, "socket", errno));
  timeval limit{kAnswerWaitSeconds, 0};
  if (::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
    return Fail(sys::SystemError(kDiagnostics, "setsockopt", errno));
  }
  return fd;
}

// The uid in the kernel's answer, after making sure it describes a socket bound at `socket`.
Result<uid_t> OwnerFromAnswer(const char* answer, std::size_t size, const Endpoint& socket) {
  const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
  if (size < sizeof(nlmsghdr) || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > size) {
    return Fail("socket diagnostics: short answer");
  }
  if (header->nlmsg_type == NLMSG_ERROR) {
    const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
    if (error->error == -ENOENT) return Fail("no UDP socket at " + ToString(socket));
    return Fail(sys::SystemError(kDiagnostics, "answer", -error->error));
  }
  if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
      header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
    return Fail("socket diagnostics: unexpected answer");
  }
  const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
  if (ntohs(found->id.idiag_sport) != socket.port) {
    return Fail("socket diagnostics: answer names another socket");
  }
  return static_cast<uid_t>(found->idiag_uid);
}

class NetlinkUdpOwners final : public UdpOwners {
 public:
  Result<uid_t> OwnerOf(const Endpoint& socket, const Endpoint& peer) override {
    std::lock_guard lock(mutex_);
    if (!socket_.Valid()) {
      auto opened = OpenDiagSocket();
      if (!opened) return Fail(opened.error());
      socket_ = std::move(*opened);
    }
    const std::uint32_t sequence = ++sequence_;
    const DiagRequest request = ExactUdpLookup(socket, peer, sequence);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket_.Get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) < 0) {
      return Fail(Broken("send", errno));
    }
    alignas(nlmsghdr) char answer[8192];
    for (;;) {
      const ssize_t got = ::recv(socket_.Get(), answer, sizeof answer, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Fail(Broken("receive", errno));
      // An answer to an earlier question that timed out is not this one's.
      if (static_cast<std::size_t>(got) >= sizeof(nlmsghdr) &&
          reinterpret_cast<const nlmsghdr*>(answer)->nlmsg_seq != sequence) {
        continue;
      }
      return OwnerFromAnswer(answer, static_cast<std::size_t>(got), socket);
    }
  }

 private:
  // A socket that failed is opened afresh for the next question.
  Error Broken(std::string_view what, int error) {
    socket_.Reset();
    return sys::SystemError(kDiagnostics, what, error);
  }

  std::mutex mutex_;
  UniqueFd socket_;             // guarded by mutex_
  std::uint32_t sequence_ = 0;  // guarded by mutex_
};

}  // namespace

std::shared_ptr<UdpOwners> SystemUdpOwners() { return std::make_shared<NetlinkUdpOwners>(); }

}  // namespace tellora::peer
