/*
 * Turns a listener's outcome into a response: the body is moved in as given, and one transaction
 * ID fills both the request ID header and the response's own field.
 */
#include "plugin/listeners/listeners.h"

namespace tellora::plugin::listeners {

protocol::Response CreateResponseBody(std::string outBytes, const std::string& brokerPath,
                                      const std::string& hdrPersistData,
                                      protocol::ResponseStatus status,
                                      const std::string& transactionID) {
  protocol::Response response;
  response.Status = status;
  response.Body = std::move(outBytes);
  response.Headers.SetKeyValue(protocol::kContentType, "text/json");
  // An empty path or empty persist data leaves its header out, whereas the request ID header is
  // set even when the ID is empty.
  if (!brokerPath.empty()) response.Headers.SetKeyValue(protocol::kBrokerPath, brokerPath);
  if (!hdrPersistData.empty()) {
    response.Headers.SetKeyValue(protocol::kPersistData, hdrPersistData);
  }
  response.Headers.SetKeyValue(protocol::kRequestId, transactionID);
  response.TransactionID = transactionID;
  return response;
}

}  // namespace tellora::plugin::listeners
