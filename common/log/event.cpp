/*
 * Gathers a log entry's identities from a request context, which may be null.
 */
#include "common/log/event.h"

namespace tellora::log {

Resource ResourceFrom(const RequestContext* context, std::string_view transaction_id) {
  Resource r;
  if (context != nullptr) {
    r.ClientID = context->ClientID;
    r.PartnerID = context->PartnerID;
    r.CorrelationID = context->TransactionID;
    r.UserID = context->UserID;
    r.CompanyID = context->CompanyID;
    r.SiteID = context->SiteID;
    r.AgentID = context->AgentID;
    r.EndpointID = context->EndpointID;
    r.RequestID = context->RequestID;
  }
  // Also covers a null context: the given transaction ID then becomes the one field that can be
  // filled.
  if (r.CorrelationID.empty()) r.CorrelationID = std::string(transaction_id);
  return r;
}

}  // namespace tellora::log
