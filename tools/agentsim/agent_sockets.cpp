/*
 * Plays the agent's end of the two local sockets on two threads. Open sets up the sockets and then
 * starts the threads: one runs io_ for the logger socket's asynchronous accepts and reads, the
 * other blocks in ServeRequests. Both record their progress under mutex_ and signal changed_, on
 * which the waiting calls sleep. The destructor ends both threads and joins them before the
 * members they use are destroyed.
 */
#include "tools/agentsim/agent_sockets.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <filesystem>

#include "common/protocol/http/server_http.h"
#include "common/protocol/streams.h"
#include "tools/agentsim/console.h"
#include "tools/agentsim/printing.h"

namespace tellora::agentsim {

using stream_protocol = boost::asio::local::stream_protocol;

namespace {

// A plugin that connects and then says nothing must not hold the simulator forever.
constexpr long kRequestReadSeconds = 30;

// Removes a socket file left at the path first, because binding to an existing path fails. The
// result of the removal is ignored: a file that could not be removed shows up as a bind error.
// Each step runs only if the one before succeeded, so `ec` holds the first failure.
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

void LimitReads(namedpipes::Connection& connection) {
  timeval timeout{};
  timeout.tv_sec = kRequestReadSeconds;
  ::setsockopt(connection.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout,
               sizeof timeout);
}

}  // namespace

// On an early return the destructor runs on a half-built object, which is why it checks requests_
// and both threads before using them.
Result<std::unique_ptr<AgentSockets>> AgentSockets::Open(const std::string& loggerPath,
                                                         const std::string& pluginToAgentPath,
                                                         bool withLogger) {
  std::unique_ptr<AgentSockets> sockets(new AgentSockets());
  if (withLogger) {
    auto logger = Listen(sockets->io_, loggerPath);
    if (!logger) return Fail(logger.error());
    sockets->logger_ = std::move(*logger);
    // Must be queued before runner_ starts, since io_.run() returns as soon as it has no work.
    // Without a logger that is what happens, and the thread ends at once.
    sockets->AcceptLogger();
  }
  auto requests = namedpipes::CreatePipe(pluginToAgentPath, {});
  if (!requests) return Fail(requests.error());
  sockets->requests_.emplace(std::move(*requests));
  // The threads hold a plain pointer. It stays good when `sockets` is returned, because the object
  // itself does not move, and the destructor joins both.
  sockets->runner_ = std::thread([s = sockets.get()] { s->io_.run(); });
  sockets->requestRunner_ = std::thread([s = sockets.get()] { s->ServeRequests(); });
  return sockets;
}

AgentSockets::~AgentSockets() {
  // Closing the listener makes Accept fail, which ends the loop in ServeRequests. The join then
  // waits for a request that is still being answered.
  if (requests_) (void)requests_->Close();
  if (requestRunner_.joinable()) requestRunner_.join();
  // Makes run() return without waiting for the pending accept and read, which could otherwise stay
  // open for as long as the plugin lives.
  io_.stop();
  if (runner_.joinable()) runner_.join();
}

bool AgentSockets::WaitForLoggerConnection(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return logger_connected_; });
}

bool AgentSockets::WaitForLoggerClosed(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Neither flag is ever set back, so once a logger connection has ended this returns at once.
  return changed_.wait_for(lock, limit, [this] { return !logger_connected_ || logger_closed_; });
}

bool AgentSockets::WaitForRequests(int count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Counts from the start of the object, not from this call: with 2 answered, a `count` of 3 waits
  // for one more and a `count` of 2 returns at once.
  return changed_.wait_for(lock, limit, [&] { return answered_ >= count; });
}

int AgentSockets::RequestsAnswered() const {
  std::lock_guard lock(mutex_);
  return answered_;
}

// Queues one accept, whose handler queues the next, so io_ keeps having work. An accept error
// breaks the chain and no further logger connection is taken.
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
  // Socket and buffer are owned by the handler's captures, which keep them alive while the read is
  // pending. When a read fails no new one is queued, the last references go and the socket closes.
  auto buffer = std::make_shared<std::array<char, 256>>();
  socket->async_read_some(boost::asio::buffer(*buffer),
                          [this, socket, buffer](boost::system::error_code ec, std::size_t) {
                            if (ec) {
                              // Printed before the flag is set, so that whoever
                              // WaitForLoggerClosed releases prints after this line.
                              Print("agent-sim: logger socket: plugin closed its connection");
                              {
                                std::lock_guard lock(mutex_);
                                logger_closed_ = true;
                              }
                              changed_.notify_all();
                              return;
                            }
                            HoldLogger(socket);
                          });
}

void AgentSockets::ServeRequests() {
  for (;;) {
    auto connection = requests_->Accept();
    if (!connection) return;  // closed
    LimitReads(*connection);
    Answer(*connection);
    (void)connection->Close();
  }
}

// Only a request whose answer was sent raises answered_; an unreadable one, a connection without a
// request and a failed send return before that. The caller closes the connection in each case.
void AgentSockets::Answer(namedpipes::Connection& connection) {
  protocol::ConnectionReader reader(connection);
  protocol::ConnectionWriter writer(connection);
  protocol::http::serverHTTP server(&reader, &writer);
  auto request = server.ReceiveRequest();
  if (!request) {
    Print("agent-sim: plugin to agent: unreadable request: " + request.error().Text());
    return;
  }
  if (!*request) {
    Print("agent-sim: plugin to agent: connection closed without a request");
    return;
  }
  Print("agent-sim: plugin to agent:\n" + Describe(**request));
  protocol::Response response;
  // The answer repeats the id from the request's header, so that the plugin can match the two.
  response.TransactionID = (*request)->Headers.GetKeyValue(protocol::kRequestId);
  response.Headers.SetKeyValue(protocol::kContentType, "text/plain");
  response.Body = "OK";
  // A length as well, so that a reader need not wait for the end of the connection.
  response.Headers.SetKeyValue("Content-Length", std::to_string(response.Body->size()));
  if (auto sent = server.SendResponse(response); !sent) {
    Print("agent-sim: plugin to agent: answer not sent: " + sent.error().Text());
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ++answered_;
  }
  changed_.notify_all();
}

}  // namespace tellora::agentsim
