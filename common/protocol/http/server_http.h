// The server side of the HTTP/1.1 framing: reads one request from the request stream and
// writes its response to the response stream, unframed, so the connection must be closed
// after the response.
//
// Thread-safety: an instance belongs to one connection and one task; it has no lock.
#pragma once

#include <optional>
#include <vector>

#include "common/error/error.h"
#include "common/protocol/byte_stream.h"
#include "common/protocol/http/read_buffer.h"
#include "common/protocol/http/router.h"
#include "common/protocol/protocol.h"

namespace tellora::protocol::http {

class serverHTTP : public Server {
 public:
  serverHTTP() = default;
  // The streams are not owned; usually both are the same connection.
  serverHTTP(ByteReader* reader, ByteWriter* writer) { SetReqRespStream(reader, writer); }

  // Parses the next request and attaches the first route that matches its path.
  Result<std::optional<Request>> ReceiveRequest() override;
  void RegisterRoutes(std::vector<Route> routes) override;
  // Status line, "Connection: close", sorted headers, an empty line and the raw body.
  Status SendResponse(const Response& response) override;
  void SetReqRespStream(ByteReader* reader, ByteWriter* writer) override;

 private:
  ReadBuffer requests_;
  ByteWriter* responses_ = nullptr;
  std::vector<Route> routes_;  // in the router's order
  Router router_;
};

}  // namespace tellora::protocol::http
