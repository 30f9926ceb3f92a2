/*
 * Carries one agent request to the plugin and brings back its answer. SendToPlugin dials the
 * socket, retrying while the plugin is not yet listening, converts the request to a protocol
 * message and runs an HTTP client whose writer and reader share that connection. Failures while
 * writing and while reading are wrapped with different texts, so the error tells which half
 * failed.
 */
#include "tools/agentsim/plugin_client.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/error.hpp>
#include <thread>

#include "common/namedpipes/namedpipes.h"
#include "common/protocol/http/client_http.h"
#include "common/protocol/streams.h"

namespace tellora::agentsim {

namespace {

constexpr std::chrono::milliseconds kRedialPause{20};

// Reads the answer; a read that waits longer than the limit ends the wait with an error.
class LimitedReader : public protocol::ByteReader {
 public:
  LimitedReader(namedpipes::Connection& connection, std::chrono::milliseconds limit)
      : connection_(connection), limit_(limit) {
    // timeval takes seconds and microseconds apart: 2500 ms becomes 2 s and 500000 us.
    timeval timeout{};
    timeout.tv_sec = limit.count() / 1000;
    timeout.tv_usec = (limit.count() % 1000) * 1000;
    ::setsockopt(connection.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout,
                 sizeof timeout);
  }

  Result<std::size_t> Read(std::span<char> into) override {
    boost::system::error_code ec;
    auto count = connection_.socket().read_some(boost::asio::buffer(into.data(), into.size()), ec);
    // The peer closing the connection is reported as zero bytes, not as an error, because it marks
    // the normal end of an answer without a length.
    if (ec == boost::asio::error::eof) return 0;
    if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) {
      return Fail("no answer within " + std::to_string(limit_.count()) + " ms");
    }
    if (ec) return Fail(ec.message());
    return count;
  }

 private:
  namedpipes::Connection& connection_;
  std::chrono::milliseconds limit_;
};

protocol::Request ToProtocol(const AgentRequest& request) {
  protocol::Request message;
  message.Path = request.path;
  message.Headers.SetKeyValue(protocol::kUserAgent, "tellora-agent-sim");
  for (const auto& [name, value] : request.headers) message.Headers.SetKeyValue(name, value);
  message.Body = request.body;
  return message;
}

// The plugin starts listening only after it has connected to the logger socket, so the first
// request may come too early; it is tried again until the limit.
Result<namedpipes::Connection> Dial(const std::string& socketPath,
                                    std::chrono::milliseconds limit) {
  // One deadline covers all attempts. It is checked after an attempt, so there is at least one
  // even with a zero limit, and the error returned is that of the last attempt.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto connection = namedpipes::DialPipe(socketPath, limit);
    if (connection || std::chrono::steady_clock::now() >= deadline) return connection;
    std::this_thread::sleep_for(kRedialPause);
  }
}

}  // namespace

Result<Answer> SendToPlugin(const std::string& socketPath, const AgentRequest& request,
                            std::chrono::milliseconds answerLimit) {
  auto connection = Dial(socketPath, answerLimit);
  if (!connection) return Fail(connection.error());
  protocol::ConnectionWriter writer(*connection);
  // The reader keeps a reference to the connection and the client is given pointers to writer and
  // reader, so the order of these declarations matters.
  LimitedReader reader(*connection, answerLimit);
  protocol::http::clientHTTP client(&writer, &reader);
  if (auto sent = client.SendRequest(ToProtocol(request)); !sent) {
    return Fail(Error::Wrap(sent.error(), "write request"));
  }
  auto answer = client.ReadResponse();
  if (!answer) return Fail(Error::Wrap(answer.error(), "read answer"));
  return answer;
}

}  // namespace tellora::agentsim
