// The identities of one request, carried by the C families of log calls.
// Thread-safety: a plain value.
#pragma once

#include <string>

namespace tellora::log {

struct RequestContext {
  std::string PartnerID;
  std::string UserID;
  std::string CompanyID;
  std::string SiteID;
  std::string EndpointID;
  std::string AgentID;
  std::string ClientID;
  std::string TransactionID;
  std::string RequestID;
};

}  // namespace tellora::log
