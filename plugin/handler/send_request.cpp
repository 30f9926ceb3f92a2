/*
 * Builds one request from the arguments and carries it over a connection the caller has already
 * opened: the client writes it, then reads the answer from the same connection. A failed write and
 * a failed read both come back as the error of the Result.
 */
#include "plugin/handler/send_request.h"

#include "common/protocol/http/client_http.h"
#include "common/protocol/streams.h"
#include "common/uuid/uuid.h"

namespace tellora::plugin::handler {

namespace {
constexpr const char* kUserAgent = "longRunningPlugin";
}  // namespace

std::string GetTransactionID() {
  auto id = uuid::NewRandom();
  return id ? *id : "";
}

Result<protocol::Response> SendRequest(const std::string& path, const std::string& body,
                                       const std::vector<std::string>& eventHeaders,
                                       namedpipes::Connection& conn,
                                       const std::string& brokerPath) {
  protocol::Request request;
  request.Headers.SetKeyValue(protocol::kUserAgent, kUserAgent);
  request.Headers.SetKeyValue(protocol::kBrokerPath, brokerPath);
  request.Headers.SetKeyValue(protocol::kPersistData, "true");
  // An empty id from a failed random source does not stop the request.
  request.Headers.SetKeyValue(protocol::kRequestId, GetTransactionID());
  // Without event ids the header is left out, not sent empty.
  if (!eventHeaders.empty()) request.Headers.SetKeyValues(protocol::kEventId, eventHeaders);
  request.Path = path;
  request.Body = body;

  protocol::ConnectionReader reader(conn);
  protocol::ConnectionWriter writer(conn);
  protocol::http::clientHTTP client(&writer, &reader);
  if (auto sent = client.SendRequest(request); !sent) return Fail(sent.error());
  return client.ReadResponse();
}

}  // namespace tellora::plugin::handler
