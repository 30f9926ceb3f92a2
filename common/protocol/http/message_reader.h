// Parses one HTTP/1.x message from a read buffer: start line, header fields (names in
// canonical capitalisation) and the whole body, framed by Content-Length, chunked coding or,
// for a response, the end of the stream. No time limit applies.
//
// Thread-safety: one task per buffer.
#pragma once

#include <optional>

#include "common/error/error.h"
#include "common/protocol/http/read_buffer.h"
#include "common/protocol/protocol.h"

namespace tellora::protocol::http {

// nullopt when the stream ends before the first byte. The request has a body (possibly
// empty), no route, no params and no transaction ID. Parse errors carry the parser's text.
Result<std::optional<Request>> ReadRequest(ReadBuffer& in);

// TransactionID is taken from "X-Request-Id" in any letter case. A body that can't be read
// completely is an error.
Result<Response> ReadResponse(ReadBuffer& in);

}  // namespace tellora::protocol::http
