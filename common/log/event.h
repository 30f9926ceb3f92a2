// The records of structured entries: an Event and the Resource, Service and Host it is
// written with. Used by Log::LogEvent and by the JSON layout.
// Thread-safety: plain values.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/log/context.h"

namespace tellora::log {

struct EventError {
  std::string ID;
  std::string Message;
  std::string Type;
  std::string StackTrace;
};

struct Event {
  std::chrono::system_clock::time_point Date;  // the epoch (unset) means "when logged"
  std::string Source;
  std::string LogLevel;  // the level text written as the entry's type, e.g. "INFO"
  std::string Message;
  std::string ID;
  std::string Description;
  std::int64_t Duration = 0;
  EventError Error;
  std::map<std::string, nlohmann::json> Data;
  nlohmann::json Audit;  // an object supplied by the caller; null when none
};

struct Resource {
  std::string ClientID;
  std::string PartnerID;
  std::string CorrelationID;
  std::string UserID;
  std::string CompanyID;
  std::string SiteID;
  std::string AgentID;
  std::string EndpointID;
  std::string RequestID;
};

struct Service {
  std::string Name;
  std::string Version;
  std::string Owner;
  std::string BuildNumber;
  std::string CommitSHA;
  std::string BuildVersion;
  std::string Environment;
};

struct Host {
  std::string Name;
};

struct LogContent {
  tellora::log::Event Event;
  tellora::log::Resource Resource;
};

// The resource of an entry: every context field, with the correlation ID taken from the
// context's transaction ID or, when that is empty, from `transaction_id`.
Resource ResourceFrom(const RequestContext* context, std::string_view transaction_id);

}  // namespace tellora::log
