// Internal: what a Connection and a Listener own, and the error texts of socket calls.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/system/error_code.hpp>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "common/error/error.h"
#include "common/namedpipes/namedpipes.h"
#include "common/system/unique_fd.h"

namespace tellora::namedpipes {

// Each socket has an I/O context of its own: all I/O here is synchronous, and the context
// must outlive the socket, which a shared one would make hard to guarantee.
struct Connection::State {
  explicit State(std::string socketPath) : path(std::move(socketPath)) {}
  std::string path;  // the socket's path, for error texts
  boost::asio::io_context io;
  Connection::Socket socket{io};
};

struct Listener::State {
  explicit State(std::string socketPath) : path(std::move(socketPath)) {}
  const std::string path;
  boost::asio::io_context io;
  boost::asio::local::stream_protocol::acceptor acceptor{io};
  // Close writes to wakeWrite; a waiting Accept polls wakeRead with the socket. Both are set
  // once before the listener is shared.
  sys::UniqueFd wakeRead;
  sys::UniqueFd wakeWrite;
  std::mutex mu;
  std::condition_variable idle;  // signalled when Accept leaves
  bool closed = false;           // guarded by mu
  bool accepting = false;        // guarded by mu
};

// Keeps `fd` from leaking into programs this process starts.
void CloseOnExec(int fd);

// "OP unix PATH: CALL: message", the message as the system words it, in lower case.
Error SocketError(std::string_view op, std::string_view path, std::string_view call,
                  const boost::system::error_code& code);
Error SocketError(std::string_view op, std::string_view path, std::string_view call, int err);

}  // namespace tellora::namedpipes
