// The requests and responses exchanged with the management agent, independent of how they
// travel: the records, the route a request is handed to, the transport interface a connection
// implements, and how a failure becomes a response.
//
// Thread-safety: the records are value types. A Server belongs to one connection and one task.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/protocol/byte_stream.h"
#include "common/protocol/headers.h"

namespace tellora::fmt {
class RecordWriter;
}

namespace tellora::protocol {

using Parameters = std::map<std::string, std::vector<std::string>>;
using ResponseStatus = int;

inline constexpr ResponseStatus kStatusOK = 200;
inline constexpr ResponseStatus kStatusNotFound = 404;
inline constexpr ResponseStatus kStatusInternalServerError = 500;

struct Request;
struct Response;

using HandleRoute = std::function<Result<Response>(const Request&)>;

struct Route {
  std::string Path;  // a path pattern; a segment "{name}" matches any one segment
  HandleRoute Handle;
};

struct Request {
  std::string Path;  // the request target as received, query included
  protocol::Headers Headers;
  std::optional<std::string> Body;  // nullopt: the request has no body at all
  Parameters Params;
  std::optional<protocol::Route> Route;  // the matched route, if any
  std::map<std::string, std::string> PathParams;
  std::string TransactionID;
};

struct Response {
  protocol::Headers Headers;
  std::optional<std::string> Body;
  ResponseStatus Status = kStatusOK;
  std::string TransactionID;

  // Turns the response into a failure report. With a cause: the error-code header holds the
  // cause's text, the body its detailed form, followed by any earlier body in Base64 so that
  // nothing is lost. Without one only the error-code header is set.
  void SetError(ResponseStatus status, const Error* rootCause);
};

// One connection's transport: reads requests from one stream, writes responses to the other.
class Server {
 public:
  virtual ~Server() = default;
  // nullopt: the stream ended before the first byte of a request (not an error).
  virtual Result<std::optional<Request>> ReceiveRequest() = 0;
  // Adds routes after those registered before; the first that matches a request wins.
  virtual void RegisterRoutes(std::vector<Route> routes) = 0;
  virtual Status SendResponse(const Response& response) = 0;
  // The streams are not owned and must outlive their use.
  virtual void SetReqRespStream(ByteReader* reader, ByteWriter* writer) = 0;
};

// For "%v" and "%+v" in log messages.
void FormatRecord(fmt::RecordWriter& writer, const Route& route);
void FormatRecord(fmt::RecordWriter& writer, const Request& request);
void FormatRecord(fmt::RecordWriter& writer, const Response& response);

}  // namespace tellora::protocol
