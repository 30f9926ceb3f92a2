/*
 * Serialises a request completely before the first write, so one that is refused leaves the stream
 * untouched, and parses responses from a buffer that keeps surplus bytes.
 */
#include "common/protocol/http/client_http.h"

#include "common/protocol/http/message_reader.h"
#include "common/protocol/http/wire.h"

namespace tellora::protocol::http {

Status clientHTTP::SendRequest(const Request& request) {
  if (requests_ == nullptr) return Fail("no stream to write the request to");
  auto bytes = RequestBytes(request);
  if (!bytes) return Fail(bytes.error());
  return requests_->Write(*bytes);
}

Result<Response> clientHTTP::ReadResponse() { return http::ReadResponse(responses_); }

}  // namespace tellora::protocol::http
