/*
 * Lists the fields of each record to a writer for log output, in the order the records declare
 * them; as "%v" prints values without names, a changed order would change what a log line means.
 */
#include "common/format/format.h"
#include "common/protocol/protocol.h"

namespace tellora::protocol {

void FormatRecord(fmt::RecordWriter& writer, const Route& route) {
  writer.Field("Path", route.Path);
  // A std::function has no printable value, so only its presence is shown.
  if (route.Handle) {
    writer.Field("Handle", "<func>");
  } else {
    writer.Field("Handle", nullptr);
  }
}

void FormatRecord(fmt::RecordWriter& writer, const Request& request) {
  writer.Field("Path", request.Path);
  writer.Field("Headers", request.Headers);
  writer.Field("Body", request.Body);
  writer.Field("Params", request.Params);
  writer.Field("Route", request.Route);
  writer.Field("PathParams", request.PathParams);
  writer.Field("TransactionID", request.TransactionID);
}

void FormatRecord(fmt::RecordWriter& writer, const Response& response) {
  writer.Field("Headers", response.Headers);
  writer.Field("Body", response.Body);
  writer.Field("Status", response.Status);
  writer.Field("TransactionID", response.TransactionID);
}

}  // namespace tellora::protocol
