// The two sockets an agent listens on before it starts the plugin: the logger
// socket, whose one connection the plugin holds open for its whole life, and
// the plugin-to-agent socket, on which every connection carries one request
// that the agent prints and answers.
// Thread-safety: the logger socket is driven by one task and the requests by
// another, both owned by the object; the waiting calls may be made from any
// other task.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/error/error.h"
#include "common/namedpipes/namedpipes.h"

namespace tellora::agentsim {

class AgentSockets {
 public:
  // Listens on both paths (relative to the working directory) and starts serving.
  static Result<std::unique_ptr<AgentSockets>> Open(const std::string& loggerPath,
                                                    const std::string& pluginToAgentPath,
                                                    bool withLogger);
  ~AgentSockets();

  // True once the plugin has connected to the logger socket.
  bool WaitForLoggerConnection(std::chrono::milliseconds limit);
  // True once the plugin's logger connection has ended and that was printed, or when it never
  // connected. An exited plugin's end shows at once: this only orders the printed lines.
  bool WaitForLoggerClosed(std::chrono::milliseconds limit);
  int RequestsAnswered() const;
  // True once `count` requests of the plugin have been answered in all.
  bool WaitForRequests(int count, std::chrono::milliseconds limit);

 private:
  using Socket = boost::asio::local::stream_protocol::socket;
  using Acceptor = boost::asio::local::stream_protocol::acceptor;

  AgentSockets() = default;
  void AcceptLogger();
  void HoldLogger(std::shared_ptr<Socket> socket);
  void ServeRequests();
  void Answer(namedpipes::Connection& connection);

  boost::asio::io_context io_;
  std::unique_ptr<Acceptor> logger_;
  std::thread runner_;  // runs io_: the logger socket
  std::optional<namedpipes::Listener> requests_;
  std::thread requestRunner_;  // accepts and answers one request at a time

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool logger_connected_ = false;  // guarded by mutex_
  bool logger_closed_ = false;     // guarded by mutex_
  int answered_ = 0;               // guarded by mutex_
};

}  // namespace tellora::agentsim
