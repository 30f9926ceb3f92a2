// What tellora-schedule-check does: the next run times of a schedule of the
// periodic tray check, read by the plugin's own code (plugin/scheduler).
// Thread-safety: RunCheck only writes to the streams it is given.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace tellora::tools::schedulecheck {

struct CheckRequest {
  std::string schedule;
  std::optional<std::string> from;  // RFC 3339; the current time when absent
  int count = 5;
};

// Writes the next `count` runs after `from` (or `now`) to `out`, one a line, in RFC 3339
// in the schedule's zone. A schedule or time that can't be read, or a schedule without
// further runs, goes to `err`. Returns the exit status: 0, or 1 on any error.
int RunCheck(const CheckRequest& request, std::chrono::system_clock::time_point now,
             std::ostream& out, std::ostream& err);

}  // namespace tellora::tools::schedulecheck
