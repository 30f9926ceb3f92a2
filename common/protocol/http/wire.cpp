/*
 * Builds complete HTTP/1.1 messages as strings. ResponseBytes and RequestBytes first reject what
 * would spoil the start line, then write the fixed lines, pass the remaining headers through
 * AppendFields and add the body unchanged. Names are filtered and values flattened at that one
 * point, so a header cannot break the line structure.
 */
#include "common/protocol/http/wire.h"

#include <algorithm>
#include <array>
#include <boost/beast/http/status.hpp>

#include "common/protocol/http/sniff.h"

namespace tellora::protocol::http {
namespace {

namespace beast_http = boost::beast::http;
using namespace std::string_view_literals;

bool IsTokenChar(unsigned char c) {
  static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t"sv;
  return c > 0x20 && c < 0x7f && kSeparators.find(static_cast<char>(c)) == std::string_view::npos;
}

// Fields with names that are no tokens would corrupt the message; they are left out.
bool IsValidName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return IsTokenChar(static_cast<unsigned char>(c));
  });
}

// A name with several values gives one line for each, in their stored order. Names in `skipped`
// are compared exactly, case included.
void AppendFields(std::string& out, const Headers& headers,
                  std::initializer_list<std::string_view> skipped = {}) {
  for (const auto& [name, values] : headers) {  // sorted by name in byte order
    if (!IsValidName(name) || std::find(skipped.begin(), skipped.end(), name) != skipped.end()) {
      continue;
    }
    for (const auto& value : values) out += name + ": " + OneLineValue(value) + "\r\n";
  }
}

}  // namespace

std::string ReasonPhrase(ResponseStatus status) {
  const auto known = beast_http::int_to_status(static_cast<unsigned>(status));
  // Beast has only placeholder text for a code it does not list, so the number is reported
  // instead.
  if (known == beast_http::status::unknown) return "status code " + std::to_string(status);
  return std::string(beast_http::obsolete_reason(known));
}

std::string CanonicalHeaderKey(std::string_view name) {
  std::string key(name);
  // True at the start and after each dash. A non-letter uses it up as well: "1st-try" becomes
  // "1st-Try".
  bool upper = true;
  for (char& c : key) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    upper = c == '-';
  }
  return key;
}

std::string OneLineValue(std::string_view value) {
  std::string line(value);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const auto first = line.find_first_not_of(" \t");
  // Nothing but blanks: without this return, substr would throw on the npos offset.
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

Result<std::string> ResponseBytes(const Response& response) {
  if (response.Status < 100 || response.Status > 999) {
    return Fail("invalid response status " + std::to_string(response.Status));
  }
  // A copy, because the transaction ID replaces any request ID the handler set, and the caller's
  // response stays as it is.
  Headers headers = response.Headers;
  headers.SetKeyValue(kRequestId, response.TransactionID);
  const std::string_view body = response.Body ? *response.Body : std::string_view();
  if (response.Status == kStatusOK && !body.empty() && !headers.Has(kContentType)) {
    headers.SetKeyValue(kContentType, DetectContentType(body));
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.Status) + " " +
                    ReasonPhrase(response.Status) + "\r\nConnection: close\r\n";
  AppendFields(out, headers);
  out += "\r\n";
  out += body;
  return out;
}

Result<std::string> RequestBytes(const Request& request) {
  const bool pathBreaksLine =
      request.Path.empty() || std::any_of(request.Path.begin(), request.Path.end(), [](char c) {
        // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as
        // control characters. A blank would end the request target early.
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
      });
  if (pathBreaksLine) return Fail("invalid request path \"" + request.Path + "\"");
  const std::string_view body = request.Body ? *request.Body : std::string_view();
  std::string out = "POST " + request.Path + " HTTP/1.1\r\nHost: \r\n";
  out += "User-Agent: " + OneLineValue(request.Headers.GetKeyValue(kUserAgent)) + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // The first three are written above and must not appear twice; the other two belong to chunked
  // framing, which would contradict the Content-Length.
  AppendFields(out, request.Headers,
               {"Host", "User-Agent", "Content-Length", "Transfer-Encoding", "Trailer"});
  out += "\r\n";
  out += body;
  return out;
}

}  // namespace tellora::protocol::http
