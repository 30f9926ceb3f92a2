// The client side of the HTTP/1.1 framing: writes one request as a "POST" with a
// Content-Length and reads the whole response.
//
// Thread-safety: an instance belongs to one connection and one task; it has no lock.
#pragma once

#include "common/error/error.h"
#include "common/protocol/byte_stream.h"
#include "common/protocol/http/read_buffer.h"
#include "common/protocol/protocol.h"

namespace tellora::protocol::http {

class clientHTTP {
 public:
  // The streams are not owned; usually both are the same connection.
  clientHTTP(ByteWriter* requestStream, ByteReader* responseStream)
      : requests_(requestStream), responses_(responseStream) {}

  Status SendRequest(const Request& request);
  // The body by Content-Length, chunking or up to the end of the stream; a body that can't be
  // read completely is an error.
  Result<Response> ReadResponse();

 private:
  ByteWriter* requests_;
  ReadBuffer responses_;
};

}  // namespace tellora::protocol::http
