// When a cron line runs next, read in a time zone.
//
// Fields are matched against the zone's wall clock. Where the clock jumps:
// - a local time skipped when the clock is put forward runs when the gap ends
//   (02:30 on a day that goes from 02:00 to 03:00 runs at 03:00);
// - a local time passed twice when the clock is turned back runs at its first
//   passing only, unless the hour field is "*": then it runs at both, so that
//   hourly and more frequent schedules keep their pace.
// Thread-safety: a pure function.
#pragma once

#include <chrono>
#include <optional>

#include "plugin/scheduler/cron_fields.h"

namespace date {
class time_zone;
}  // namespace date

namespace tellora::plugin::scheduler {

// The first instant after `after` (whole minutes) that `fields` match in `zone`;
// nullopt when none does within kSearchYears (schedule.h).
std::optional<std::chrono::system_clock::time_point> NextCronTime(
    const CronFields& fields, const date::time_zone& zone,
    std::chrono::system_clock::time_point after);

}  // namespace tellora::plugin::scheduler
