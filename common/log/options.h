// Options for Log::With, and the per-instance settings they change.
// Thread-safety: Settings is a plain value owned by one instance; options run while that
// instance is being made.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "common/log/config.h"
#include "common/log/context.h"
#include "common/log/event.h"
#include "common/log/log.h"

namespace tellora::log {

struct Settings {
  Config config;
  tellora::log::Host host;
  tellora::log::Service service;
  std::optional<std::pair<std::string, nlohmann::json>> event_data;  // added to JSON entries
  std::optional<RequestContext> context;                             // the resource of JSON entries
  Clock now;
};

Option WithLogLevel(LogLevel level);
Option WithEventData(std::string key, nlohmann::json value);
Option WithRequestContext(RequestContext context);
Option WithClock(Clock now);
Option WithHostName(std::string host_name);

}  // namespace tellora::log
