#include <sys/socket.h>
#include <sys/time.h>

#include <boost/system/system_error.hpp>
#include <cerrno>

#include "common/namedpipes/namedpipes.h"
#include "common/namedpipes/socket_state.h"

namespace tellora::namedpipes {
namespace {

using Clock = std::chrono::steady_clock;
using stream = boost::asio::local::stream_protocol;

// The send timeout also bounds how long connect waits for room in the listener's backlog;
// zero means no limit.
bool SetSendTimeout(int fd, Clock::duration timeout) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  timeval limit{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
  return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

// A local connect either completes, fails at once (nobody listens), or waits while the
// listener's backlog is full. A non-blocking connect would fail at once in that last case
// instead of waiting, so a blocking one runs under the send timeout.
Status Connect(int fd, const stream::endpoint& endpoint, const std::string& path,
               std::chrono::milliseconds timeout) {
  const bool limited = timeout.count() > 0;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (limited) {
      auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        return Fail(SocketError("dial", path, "connect", ETIMEDOUT));
      }
      if (!SetSendTimeout(fd, left)) return Fail(SocketError("dial", path, "setsockopt", errno));
    }
    if (::connect(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size())) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN && limited) return Fail(SocketError("dial", path, "connect", ETIMEDOUT));
    return Fail(SocketError("dial", path, "connect", errno));
  }
  if (limited && !SetSendTimeout(fd, Clock::duration::zero())) {
    return Fail(SocketError("dial", path, "setsockopt", errno));
  }
  return {};
}

}  // namespace

Result<Connection> DialPipe(const std::string& path, std::chrono::milliseconds timeout) {
  auto state = std::make_unique<Connection::State>(path);
  try {
    stream::endpoint endpoint(path);
    boost::system::error_code code;
    if (state->socket.open(endpoint.protocol(), code); code) {
      return Fail(SocketError("dial", path, "socket", code));
    }
    CloseOnExec(state->socket.native_handle());
    if (auto connected = Connect(state->socket.native_handle(), endpoint, path, timeout);
        !connected) {
      return Fail(connected.error());
    }
  } catch (const boost::system::system_error& error) {  // the path does not fit an address
    return Fail(SocketError("dial", path, "connect", error.code()));
  }
  return Connection(std::move(state));
}

}  // namespace tellora::namedpipes
