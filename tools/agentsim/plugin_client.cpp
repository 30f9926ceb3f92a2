#include "tools/agentsim/plugin_client.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace tellora::agentsim {

namespace http = boost::beast::http;
using stream_protocol = boost::asio::local::stream_protocol;

namespace {

void LimitReads(stream_protocol::socket& socket, std::chrono::milliseconds limit) {
  timeval timeout{};
  timeout.tv_sec = limit.count() / 1000;
  timeout.tv_usec = (limit.count() % 1000) * 1000;
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

}  // namespace

Result<Answer> SendToPlugin(const std::string& socketPath, const AgentRequest& request,
                            std::chrono::milliseconds answerLimit) {
  boost::asio::io_context io;
  stream_protocol::socket socket(io);
  boost::system::error_code ec;
  socket.connect(stream_protocol::endpoint(socketPath), ec);
  if (ec) return Fail("connect to " + socketPath + ": " + ec.message());
  LimitReads(socket, answerLimit);

  http::request<http::string_body> message(http::verb::post, request.path, 11);
  message.set(http::field::host, "");
  for (const auto& [name, value] : request.headers) message.set(name, value);
  message.body() = request.body;
  message.prepare_payload();
  http::write(socket, message, ec);
  if (ec) return Fail("write request: " + ec.message());

  boost::beast::flat_buffer buffer;
  Answer answer;
  http::read(socket, buffer, answer, ec);
  if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) {
    return Fail("no answer within " + std::to_string(answerLimit.count()) + " ms");
  }
  if (ec) return Fail("read answer: " + ec.message());
  return answer;
}

}  // namespace tellora::agentsim
