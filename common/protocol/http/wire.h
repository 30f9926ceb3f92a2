// The exact bytes of the HTTP/1.1 messages this system writes, and the header-name rule of
// the messages it reads. One message per connection: a response carries no length, its end is
// the end of the connection.
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "common/protocol/protocol.h"

namespace tellora::protocol::http {

// First letter and each letter after a dash upper case, the rest lower: "x-request-id" ->
// "X-Request-Id".
std::string CanonicalHeaderKey(std::string_view name);

// The standard reason phrase of `status` ("OK", "Not Found", "Internal Server Error"), or
// "status code N" for a status without one.
std::string ReasonPhrase(ResponseStatus status);

// A header value kept on one line: line breaks become blanks, blanks at either end go.
std::string OneLineValue(std::string_view value);

// Status line, "Connection: close", the headers sorted by name ("X-Request-Id" set to the
// transaction ID, "Content-Type" detected for a 200 with a body and none given), an empty
// line, the raw body. Fails for a status that is not three digits.
Result<std::string> ResponseBytes(const Response& response);

// "POST" request line, "Host", "User-Agent", "Content-Length", the other headers sorted by
// name, an empty line, the body. Fails for a path that would break the request line.
Result<std::string> RequestBytes(const Request& request);

}  // namespace tellora::protocol::http
