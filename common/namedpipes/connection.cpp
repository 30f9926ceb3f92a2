/*
 * Blocking reads and writes on a connected local socket, which lives in State together with the
 * path that errors name. The calls use Asio's error_code forms, so I/O failures come back as a
 * Status or Result and are not thrown.
 */
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "common/namedpipes/namedpipes.h"
#include "common/namedpipes/socket_state.h"

namespace tellora::namedpipes {

Connection::Connection(std::unique_ptr<State> state) : state_(std::move(state)) {}
// A moved-from connection has no state, so its other methods must not be called.
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Connection::Socket& Connection::socket() { return state_->socket; }

Result<peer::StreamPeer> Connection::Peer() {
  auto peer = peer::StreamPeerOf(state_->socket.native_handle());
  if (!peer) return Fail(Error::Wrap(peer.error(), "peer unix " + state_->path));
  return peer;
}

Status Connection::WriteAll(std::string_view bytes) {
  boost::system::error_code code;
  boost::asio::write(state_->socket, boost::asio::buffer(bytes.data(), bytes.size()), code);
  if (code) return Fail(SocketError("write", state_->path, "", code));
  return {};
}

Status Connection::ReadFull(std::span<char> into) {
  boost::system::error_code code;
  // The peer closing before `into` is full is an error too; bytes that did arrive stay in it,
  // uncounted.
  boost::asio::read(state_->socket, boost::asio::buffer(into.data(), into.size()), code);
  if (code) return Fail(SocketError("read", state_->path, "", code));
  return {};
}

Result<std::string> Connection::ReadAll() {
  std::string all;
  boost::system::error_code code;
  boost::asio::read(state_->socket, boost::asio::dynamic_buffer(all), code);
  // End of file is the normal end here: the read lasts until the peer closes or shuts down its
  // sending side, and no bytes at all give an empty string.
  if (code && code != boost::asio::error::eof) {
    return Fail(SocketError("read", state_->path, "", code));
  }
  return all;
}

Status Connection::Close() {
  boost::system::error_code code;
  state_->socket.close(code);
  if (code) return Fail(SocketError("close", state_->path, "", code));
  return {};
}

}  // namespace tellora::namedpipes
