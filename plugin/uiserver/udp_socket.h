// The datagram socket the server listens on, behind a small interface so that tests can play
// the failures a real socket rarely shows. ListenUDP gives the system's socket, bound to one
// IPv4 address.
//
// Thread-safety: a socket belongs to one thread at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "common/error/error.h"
#include "plugin/uiserver/endpoint.h"

namespace tellora::plugin::uiserver {

struct Datagram {
  std::size_t size = 0;    // bytes placed in the buffer
  bool truncated = false;  // the datagram was longer than the buffer
  Endpoint source;
};

struct ReadError {
  bool timeout = false;  // the read deadline passed; the socket is still good
  Error error;
};

class DatagramSocket {
 public:
  virtual ~DatagramSocket() = default;

  virtual Status SetWriteBuffer(int bytes) = 0;
  // Later reads give up `timeout` after they start.
  virtual Status SetReadDeadline(std::chrono::milliseconds timeout) = 0;
  virtual tl::expected<Datagram, ReadError> ReadFrom(std::span<char> buffer) = 0;
  // A datagram that is already waiting, without waiting for one; a timeout error when none
  // is. Sockets that cannot tell report none.
  virtual tl::expected<Datagram, ReadError> TryReadFrom(std::span<char> /*buffer*/) {
    return tl::unexpected(ReadError{true, Error("nothing waiting")});
  }
  virtual Status WriteTo(std::string_view bytes, const Endpoint& to) = 0;
  // The bound address; the port is the system's pick when port 0 was asked for.
  virtual Endpoint LocalEndpoint() const = 0;
  // Idempotent; the destructor closes as well.
  virtual void Close() = 0;
};

using SocketPtr = std::unique_ptr<DatagramSocket>;
using Listener = std::function<Result<SocketPtr>(const Endpoint& address)>;

// A UDP socket bound to `address`, without address reuse, so a taken port is an error.
Result<SocketPtr> ListenUDP(const Endpoint& address);

// True when ListenUDP failed because another socket holds the address.
bool IsAddressInUse(const Error& error);

}  // namespace tellora::plugin::uiserver
