/*
 * Reads a request, pairs it with a registered route and writes the response through borrowed
 * streams. The router returns only an index, so routes must enter the router and the route list
 * together and in the same order.
 */
#include "common/protocol/http/server_http.h"

#include "common/protocol/http/message_reader.h"
#include "common/protocol/http/wire.h"

namespace tellora::protocol::http {

void serverHTTP::SetReqRespStream(ByteReader* reader, ByteWriter* writer) {
  // A new buffer also drops bytes read ahead from the previous stream, which must not be parsed as
  // part of the new one.
  requests_ = ReadBuffer(reader);
  responses_ = writer;
}

void serverHTTP::RegisterRoutes(std::vector<Route> routes) {
  for (auto& route : routes) {
    router_.Add(route.Path);
    routes_.push_back(std::move(route));
  }
}

Result<std::optional<Request>> serverHTTP::ReceiveRequest() {
  auto request = ReadRequest(requests_);
  // An error and a stream that ended before a request both go back as they are, since there is no
  // path to match.
  if (!request || !*request) return request;
  if (auto match = router_.Match((*request)->Path)) {
    (*request)->Route = routes_[match->index];
    (*request)->PathParams = std::move(match->params);
  }
  return request;
}

Status serverHTTP::SendResponse(const Response& response) {
  if (responses_ == nullptr) return Fail("no stream to write the response to");
  auto bytes = ResponseBytes(response);
  if (!bytes) return Fail(bytes.error());
  return responses_->Write(*bytes);
}

}  // namespace tellora::protocol::http
