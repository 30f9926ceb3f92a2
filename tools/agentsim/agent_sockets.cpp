#include "tools/agentsim/agent_sockets.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>

#include "tools/agentsim/console.h"
#include "tools/agentsim/printing.h"

namespace tellora::agentsim {

namespace http = boost::beast::http;
using stream_protocol = boost::asio::local::stream_protocol;

namespace {

Result<std::unique_ptr<stream_protocol::acceptor>> Listen(boost::asio::io_context& io,
                                                          const std::string& path) {
  std::error_code removed;
  std::filesystem::remove(path, removed);
  boost::system::error_code ec;
  auto acceptor = std::make_unique<stream_protocol::acceptor>(io);
  acceptor->open(stream_protocol(), ec);
  if (!ec) acceptor->bind(stream_protocol::endpoint(path), ec);
  if (!ec) acceptor->listen(boost::asio::socket_base::max_listen_connections, ec);
  if (ec) return Fail("listen on " + path + ": " + ec.message());
  return acceptor;
}

}  // namespace

Result<std::unique_ptr<AgentSockets>> AgentSockets::Open(const std::string& loggerPath,
                                                         const std::string& pluginToAgentPath,
                                                         bool withLogger) {
  std::unique_ptr<AgentSockets> sockets(new AgentSockets());
  if (withLogger) {
    auto logger = Listen(sockets->io_, loggerPath);
    if (!logger) return Fail(logger.error());
    sockets->logger_ = std::move(*logger);
    sockets->AcceptLogger();
  }
  auto requests = Listen(sockets->io_, pluginToAgentPath);
  if (!requests) return Fail(requests.error());
  sockets->requests_ = std::move(*requests);
  sockets->AcceptRequests();
  sockets->runner_ = std::thread([s = sockets.get()] { s->io_.run(); });
  return sockets;
}

AgentSockets::~AgentSockets() {
  io_.stop();
  if (runner_.joinable()) runner_.join();
}

bool AgentSockets::WaitForLoggerConnection(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return logger_connected_; });
}

int AgentSockets::RequestsAnswered() const {
  std::lock_guard lock(mutex_);
  return answered_;
}

void AgentSockets::AcceptLogger() {
  logger_->async_accept([this](boost::system::error_code ec, Socket socket) {
    if (ec) return;
    Print("agent-sim: logger socket: plugin connected");
    {
      std::lock_guard lock(mutex_);
      logger_connected_ = true;
    }
    changed_.notify_all();
    HoldLogger(std::make_shared<Socket>(std::move(socket)));
    AcceptLogger();
  });
}

// The plugin sends nothing on the logger socket; reading only tells when it lets go.
void AgentSockets::HoldLogger(std::shared_ptr<Socket> socket) {
  auto buffer = std::make_shared<std::array<char, 256>>();
  socket->async_read_some(boost::asio::buffer(*buffer),
                          [this, socket, buffer](boost::system::error_code ec, std::size_t) {
                            if (ec) {
                              Print("agent-sim: logger socket: plugin closed its connection");
                              return;
                            }
                            HoldLogger(socket);
                          });
}

void AgentSockets::AcceptRequests() {
  requests_->async_accept([this](boost::system::error_code ec, Socket socket) {
    if (ec) return;
    Answer(std::make_shared<Socket>(std::move(socket)));
    AcceptRequests();
  });
}

void AgentSockets::Answer(std::shared_ptr<Socket> socket) {
  auto buffer = std::make_shared<boost::beast::flat_buffer>();
  auto request = std::make_shared<http::request<http::string_body>>();
  http::async_read(
      *socket, *buffer, *request,
      [this, socket, buffer, request](boost::system::error_code ec, std::size_t) {
        if (ec) {
          Print("agent-sim: plugin to agent: unreadable request: " + ec.message());
          return;
        }
        Print("agent-sim: plugin to agent:\n" + Describe(*request));
        auto response = std::make_shared<http::response<http::string_body>>(http::status::ok, 11);
        response->set(http::field::content_type, "text/plain");
        response->set("X-Request-Id", (*request)["X-Request-Id"]);
        response->body() = "OK";
        response->prepare_payload();
        http::async_write(*socket, *response,
                          [this, socket, response](boost::system::error_code, std::size_t) {
                            boost::system::error_code ignored;
                            socket->shutdown(Socket::shutdown_both, ignored);
                            std::lock_guard lock(mutex_);
                            ++answered_;
                          });
      });
}

}  // namespace tellora::agentsim
