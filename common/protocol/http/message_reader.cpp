#include "common/protocol/http/message_reader.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional.hpp>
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

// A body kept as text that grows with the bytes that arrive. Beast's own string body reserves
// the whole declared Content-Length at once, so a peer that merely claims a huge body would end
// the process for want of memory; here a false length just leaves the body incomplete.
struct GrowingStringBody {
  using value_type = std::string;

  class reader {
   public:
    static constexpr std::uint64_t kFirstReserve = 64 * 1024;

    template <bool isRequest, class Fields>
    reader(beast_http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& ec) {
      if (length) body_.reserve(static_cast<std::size_t>(std::min(*length, kFirstReserve)));
      ec = {};
    }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
      std::size_t added = 0;
      for (auto it = boost::asio::buffer_sequence_begin(buffers);
           it != boost::asio::buffer_sequence_end(buffers); ++it) {
        const boost::asio::const_buffer buffer = *it;
        body_.append(static_cast<const char*>(buffer.data()), buffer.size());
        added += buffer.size();
      }
      ec = {};
      return added;
    }

    void finish(boost::beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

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
  beast_http::request_parser<GrowingStringBody> parser;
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
  beast_http::response_parser<GrowingStringBody> parser;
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
