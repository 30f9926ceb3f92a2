#include "common/protocol/http/message_reader.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <limits>
#include <string_view>

#include "common/protocol/http/wire.h"

namespace tellora::protocol::http {
namespace {

namespace beast_http = boost::beast::http;

// Generous for headers; bodies are not limited, as our peers send whole messages at once.
constexpr std::uint32_t kHeaderLimit = 1 << 20;

std::string_view Std(boost::beast::string_view text) { return {text.data(), text.size()}; }

// Runs the parser over the buffer, reading more as needed, until the message is complete.
// False when the stream ended before the first byte.
template <class Parser>
Result<bool> Feed(Parser& parser, ReadBuffer& in) {
  parser.eager(true);
  parser.header_limit(kHeaderLimit);
  // Not boost::none: Boost 1.74 then refuses every body with a Content-Length.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  while (!parser.is_done()) {
    if (!in.Pending().empty()) {
      boost::beast::error_code ec;
      const std::string_view pending = in.Pending();
      const std::size_t used = parser.put(boost::asio::buffer(pending.data(), pending.size()), ec);
      in.Consume(used);
      if (ec && ec != beast_http::error::need_more) return Fail(ec.message());
      if (!ec && used > 0) continue;
    }
    auto more = in.Fill();
    if (!more) return Fail(more.error());
    if (*more) continue;
    if (!parser.got_some()) return false;
    boost::beast::error_code ec;
    parser.put_eof(ec);
    if (ec) return Fail(ec.message());
    break;
  }
  return true;
}

template <class Fields>
Headers CanonicalHeaders(const Fields& fields) {
  Headers headers;
  for (const auto& field : fields) {
    headers.AddKeyValue(CanonicalHeaderKey(Std(field.name_string())),
                        std::string(Std(field.value())));
  }
  return headers;
}

std::string RequestIdOf(const Headers& headers) {
  for (const auto& [name, values] : headers) {
    if (values.empty() || name.size() != std::string_view(kRequestId).size()) continue;
    if (CanonicalHeaderKey(name) == kRequestId) return values.front();
  }
  return "";
}

}  // namespace

Result<std::optional<Request>> ReadRequest(ReadBuffer& in) {
  beast_http::request_parser<beast_http::string_body> parser;
  auto fed = Feed(parser, in);
  if (!fed) return Fail(fed.error());
  if (!*fed) return std::optional<Request>();
  auto& message = parser.get();
  Request request;
  request.Path = std::string(Std(message.target()));
  request.Headers = CanonicalHeaders(message);
  request.Body = std::move(message.body());
  return std::optional<Request>(std::move(request));
}

Result<Response> ReadResponse(ReadBuffer& in) {
  beast_http::response_parser<beast_http::string_body> parser;
  auto fed = Feed(parser, in);
  if (!fed) return Fail(fed.error());
  if (!*fed) return Fail("end of stream before a response");
  auto& message = parser.get();
  Response response;
  response.Status = static_cast<ResponseStatus>(message.result_int());
  response.Headers = CanonicalHeaders(message);
  response.Body = std::move(message.body());
  response.TransactionID = RequestIdOf(response.Headers);
  return response;
}

}  // namespace tellora::protocol::http
