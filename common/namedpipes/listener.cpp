#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/system/system_error.hpp>
#include <cerrno>
#include <filesystem>

#include "common/namedpipes/namedpipes.h"
#include "common/namedpipes/socket_state.h"

namespace tellora::namedpipes {
namespace {

using stream = boost::asio::local::stream_protocol;

constexpr mode_t kSocketMode = 0600;  // the owner only (and root)

Status OpenWakePipe(Listener::State& state) {
  int fds[2];
  if (::pipe(fds) != 0) return Fail(SocketError("listen", state.path, "pipe", errno));
  for (int fd : fds) CloseOnExec(fd);
  state.wakeRead.Reset(fds[0]);
  state.wakeWrite.Reset(fds[1]);
  return {};
}

Status Listen(Listener::State& state) {
  boost::system::error_code code;
  try {
    stream::endpoint endpoint(state.path);
    if (state.acceptor.open(endpoint.protocol(), code); code) {
      return Fail(SocketError("listen", state.path, "socket", code));
    }
    CloseOnExec(state.acceptor.native_handle());
    if (state.acceptor.bind(endpoint, code); code) {
      return Fail(SocketError("listen", state.path, "bind", code));
    }
  } catch (const boost::system::system_error& error) {  // the path does not fit an address
    return Fail(SocketError("listen", state.path, "bind", error.code()));
  }
  // The socket file takes the umask's mode at bind; nobody can connect before listen, so
  // setting the mode in between leaves no moment open to others. (The umask itself is the
  // process's, shared with every thread: not ours to change.)
  if (::chmod(state.path.c_str(), kSocketMode) != 0) {
    return Fail(SocketError("listen", state.path, "chmod", errno));
  }
  if (state.acceptor.listen(stream::acceptor::max_listen_connections, code); code) {
    return Fail(SocketError("listen", state.path, "listen", code));
  }
  // Accept waits in poll, so that Close can interrupt it; the accept call itself must not block.
  if (state.acceptor.non_blocking(true, code); code) {
    return Fail(SocketError("listen", state.path, "listen", code));
  }
  return OpenWakePipe(state);
}

// Blocks until the listening socket is readable (true) or Close was called (false).
Result<bool> WaitForPeer(Listener::State& state) {
  pollfd fds[2] = {{state.acceptor.native_handle(), POLLIN, 0}, {state.wakeRead.Get(), POLLIN, 0}};
  while (::poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return Fail(SocketError("accept", state.path, "poll", errno));
  }
  return fds[1].revents == 0;
}

Result<Connection> AcceptWhenReady(Listener::State& state) {
  for (;;) {
    auto ready = WaitForPeer(state);
    if (!ready) return Fail(ready.error());
    if (!*ready) return Fail(Error("accept unix " + state.path + ": listener closed"));
    auto connection = std::make_unique<Connection::State>(state.path);
    boost::system::error_code code;
    state.acceptor.accept(connection->socket, code);
    if (!code) {
      CloseOnExec(connection->socket.native_handle());
      return Connection(std::move(connection));
    }
    // Another waiter may have taken the peer, or the peer gave up before we got to it.
    if (code != boost::asio::error::would_block && code != boost::asio::error::try_again &&
        code != boost::asio::error::connection_aborted && code != boost::asio::error::interrupted) {
      return Fail(SocketError("accept", state.path, "", code));
    }
  }
}

}  // namespace

Result<Listener> CreatePipe(const std::string& name, const PipeSettings& /*settings*/) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
  auto state = std::make_unique<Listener::State>(name);
  if (auto listening = Listen(*state); !listening) return Fail(listening.error());
  return Listener(std::move(state));
}

Listener::Listener(std::unique_ptr<State> state) : state_(std::move(state)) {}
Listener::Listener(Listener&&) noexcept = default;
Listener& Listener::operator=(Listener&&) noexcept = default;

Listener::~Listener() {
  if (state_) (void)Close();
}

const std::string& Listener::Path() const { return state_->path; }

Result<Connection> Listener::Accept() {
  {
    std::lock_guard lock(state_->mu);
    if (state_->closed) return Fail(Error("accept unix " + state_->path + ": listener closed"));
    state_->accepting = true;
  }
  auto accepted = AcceptWhenReady(*state_);
  std::lock_guard lock(state_->mu);
  state_->accepting = false;
  state_->idle.notify_all();
  return accepted;
}

Status Listener::Close() {
  std::unique_lock lock(state_->mu);
  if (state_->closed) return Fail(Error("close unix " + state_->path + ": listener closed"));
  state_->closed = true;
  // The pipe stays readable from now on, which wakes a waiting Accept and any later poll.
  const char wake = 1;
  if (::write(state_->wakeWrite.Get(), &wake, 1) < 0 && errno != EAGAIN) {
    // Without the wake-up a waiting Accept would hold the socket open forever.
    return Fail(SocketError("close", state_->path, "write", errno));
  }
  state_->idle.wait(lock, [this] { return !state_->accepting; });
  boost::system::error_code code;
  state_->acceptor.close(code);
  if (code) return Fail(SocketError("close", state_->path, "", code));
  return {};
}

}  // namespace tellora::namedpipes
