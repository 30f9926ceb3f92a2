/*
 * Carries the datagram interface out with POSIX calls. ListenUDP makes a descriptor, sets it up,
 * binds it and hands it to a PosixDatagramSocket along with the address the system reports for it.
 * The blocking and the non-blocking read share Receive and differ only in the flags they pass.
 * Errors are built from errno right after the failing call, and IsAddressInUse later recognises a
 * taken port by the text of such an error.
 */
#include "plugin/uiserver/udp_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "common/system/system_error.h"
#include "common/system/unique_fd.h"

namespace tellora::plugin::uiserver {

namespace {

using sys::UniqueFd;

using peer::FromSockaddr;
using peer::ToSockaddr;

class PosixDatagramSocket final : public DatagramSocket {
 public:
  PosixDatagramSocket(UniqueFd fd, Endpoint local) : fd_(std::move(fd)), local_(local) {}

  Status SetWriteBuffer(int bytes) override {
    if (::setsockopt(fd_.Get(), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0) {
      return Fail(sys::SystemError("set write buffer udp", ToString(local_), errno));
    }
    return {};
  }

  Status SetReadDeadline(std::chrono::milliseconds timeout) override {
    // A zero timeval means "wait forever" here, so the shortest deadline is one microsecond.
    const auto micros = std::max<std::int64_t>(1, timeout.count() * 1000);
    // tv_usec must stay below one million, hence the split: 1500 ms becomes 1500000 microseconds,
    // so 1 second and 500000 microseconds. A timeout of zero or less ends up as 0 seconds and 1
    // microsecond.
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(micros / 1000000);
    limit.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    if (::setsockopt(fd_.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
      return Fail(sys::SystemError("set read deadline udp", ToString(local_), errno));
    }
    return {};
  }

  tl::expected<Datagram, ReadError> ReadFrom(std::span<char> buffer) override {
    return Receive(buffer, 0);
  }

  tl::expected<Datagram, ReadError> TryReadFrom(std::span<char> buffer) override {
    return Receive(buffer, MSG_DONTWAIT);
  }

  Status WriteTo(std::string_view bytes, const Endpoint& to) override {
    const sockaddr_in target = ToSockaddr(to);
    const ssize_t sent = ::sendto(fd_.Get(), bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0) return Fail(sys::SystemError("write udp", ToString(to), errno));
    if (static_cast<std::size_t>(sent) != bytes.size()) {
      return Fail("write udp " + ToString(to) + ": short write");
    }
    return {};
  }

  Endpoint LocalEndpoint() const override { return local_; }
  void Close() override { fd_.Reset(); }

 private:
  // Uses recvmsg because its msg_flags tell when a datagram was longer than the buffer; the part
  // that did not fit is dropped by the system and cannot be read later. A size of 0 is a valid
  // empty datagram, not an end of the stream.
  tl::expected<Datagram, ReadError> Receive(std::span<char> buffer, int flags) {
    sockaddr_in source{};
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_name = &source;
    message.msg_namelen = sizeof source;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    ssize_t got = 0;
    // A signal that interrupts the wait is no failure. The call starts over, and the read deadline
    // with it.
    do {
      got = ::recvmsg(fd_.Get(), &message, flags);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      // The system gives the same codes for a passed deadline and for MSG_DONTWAIT with nothing
      // queued, so both callers see a timeout.
      const bool timeout = errno == EAGAIN || errno == EWOULDBLOCK;
      return tl::unexpected(
          ReadError{timeout, sys::SystemError("read udp", ToString(local_), errno)});
    }
    return Datagram{static_cast<std::size_t>(got), (message.msg_flags & MSG_TRUNC) != 0,
                    FromSockaddr(source)};
  }

  UniqueFd fd_;
  // Kept apart from the descriptor, so that error texts and LocalEndpoint still have the address
  // after Close.
  const Endpoint local_;
};

constexpr int kReceiveBufferBytes = 4 << 20;

}  // namespace

Result<SocketPtr> ListenUDP(const Endpoint& address) {
  UniqueFd fd(::socket(AF_INET, SOCK_DGRAM, 0));
  if (!fd.Valid()) return Fail(sys::SystemError("listen udp", ToString(address), errno));
  // Children the plugin starts must not inherit the server's socket.
  if (::fcntl(fd.Get(), F_SETFD, FD_CLOEXEC) != 0) {
    return Fail(sys::SystemError("listen udp", ToString(address), errno));
  }
  // Room for a burst: a tray that floods the port fills a default-sized queue in an instant,
  // and whatever arrives while it is full is lost, other trays' polls included. The system
  // may grant less (its limit for sockets); that is no failure.
  const int receiveBuffer = kReceiveBufferBytes;
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  const sockaddr_in wanted = ToSockaddr(address);
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&wanted), sizeof wanted) != 0) {
    return Fail(sys::SystemError("listen udp", ToString(address), errno));
  }
  // Asked of the system after the bind, since a wanted port of 0 is replaced by a port of its
  // choice, and LocalEndpoint must give the real one.
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return Fail(sys::SystemError("listen udp", ToString(address), errno));
  }
  return std::make_unique<PosixDatagramSocket>(std::move(fd), FromSockaddr(bound));
}

bool IsAddressInUse(const Error& error) {
  // Compares only the end of the text, so it holds for whichever address stands before it. Text
  // appended to the error on its way here would make the test fail.
  return error.Text().ends_with(": " + sys::SystemText(EADDRINUSE));
}

}  // namespace tellora::plugin::uiserver
