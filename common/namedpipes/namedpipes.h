// Local stream sockets named by file-system paths: a listener (CreatePipe) and a client
// (DialPipe). A name is used unchanged as the socket's path, so `\\.\pipe\CoreToTellora` is a
// file of that literal name in the working directory.
//
// Thread-safety: a Connection belongs to one thread at a time. A Listener accepts on one
// thread at a time; Close may be called from any thread, also while Accept waits, and makes
// that Accept return an error.
#pragma once

#include <boost/asio/local/stream_protocol.hpp>
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/error/error.h"
#include "common/peer/stream_peer.h"

namespace tellora::namedpipes {

// Settings of a listening socket. The security descriptor applies to named pipes elsewhere;
// on this platform it is accepted and ignored: the socket file is made 0600 (its owner and
// root may connect), and the listener's owner checks each connection's peer (Connection::Peer).
struct PipeSettings {
  std::string securityDescriptor;
};

class Connection {
 public:
  using Socket = boost::asio::local::stream_protocol::socket;
  struct State;

  explicit Connection(std::unique_ptr<State> state);
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();

  Status WriteAll(std::string_view bytes);
  // Fills `into` completely; an end of stream before that is an error.
  Status ReadFull(std::span<char> into);
  // Everything up to the end of the stream.
  Result<std::string> ReadAll();
  Status Close();

  // Who connected, as the kernel recorded it at connect.
  Result<peer::StreamPeer> Peer();

  // For protocols layered on the connection (HTTP framing). Blocking mode.
  Socket& socket();

 private:
  std::unique_ptr<State> state_;
};

class Listener {
 public:
  struct State;

  explicit Listener(std::unique_ptr<State> state);
  Listener(Listener&&) noexcept;
  Listener& operator=(Listener&&) noexcept;
  // Closes the socket if Close was not called; no Accept may be waiting.
  ~Listener();

  // Waits for the next connection; fails once the listener is closed.
  Result<Connection> Accept();
  Status Close();
  const std::string& Path() const;

 private:
  std::unique_ptr<State> state_;
};

// Removes any file at `name` (a failed removal is ignored) and listens there, on a socket file
// of mode 0600 whatever the umask.
Result<Listener> CreatePipe(const std::string& name, const PipeSettings& settings);

// Connects to the socket at `path`. Fails at once when nobody listens there; gives up after
// `timeout` while the listener does not take the connection (a full backlog). A timeout of
// zero or less waits without limit.
Result<Connection> DialPipe(const std::string& path, std::chrono::milliseconds timeout);

}  // namespace tellora::namedpipes
