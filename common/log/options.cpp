/*
 * Each function returns a closure that owns its value and copies it into the Settings it is run
 * on, so one option can serve several instances.
 */
#include "common/log/options.h"

namespace tellora::log {

Option WithLogLevel(LogLevel level) {
  return [level = std::move(level)](Settings& s) { s.config.LogLevel = level; };
}

// Settings holds a single pair: a later WithEventData replaces an earlier one.
Option WithEventData(std::string key, nlohmann::json value) {
  return [key = std::move(key), value = std::move(value)](Settings& s) {
    s.event_data.emplace(key, value);
  };
}

Option WithRequestContext(RequestContext context) {
  return [context = std::move(context)](Settings& s) { s.context = context; };
}

Option WithClock(Clock now) {
  return [now = std::move(now)](Settings& s) { s.now = now; };
}

Option WithHostName(std::string host_name) {
  return [host_name = std::move(host_name)](Settings& s) { s.host.Name = host_name; };
}

}  // namespace tellora::log
