// A schedule of the periodic tray check, read from its text, and the question
// it answers: when is the next run after time t?
//
// Texts: five cron fields "minute hour day-of-month month day-of-week" with
// "*", lists "1,15", ranges "1-5", steps "*/5", "1-30/7" and "5/15" (from 5,
// every 15), month and day names (JAN-DEC, SUN-SAT, any case), "?" in the day
// fields, and 0 or 7 for Sunday (a range may end at SUN: "FRI-SUN"). When both
// day fields are restricted a day matches either; when one begins with "*" or
// "?", a day must match both. Descriptors: "@yearly" (or "@annually"),
// "@monthly", "@weekly", "@daily" (or "@midnight"), "@hourly", and
// "@every <duration>" ("90s", "1h30m", "1.5h"; see duration.h). A prefix
// "CRON_TZ=<zone>" or "TZ=<zone>" reads the fields in that zone; otherwise in
// the computer's local zone (UTC when it can't be read). Clock changes are
// handled as cron_next.h describes.
//
// "@every d" runs at s + k·d (k = 1, 2, ...), where s is the start given to
// StartingAt (else the time asked about), cut to whole seconds, and d is cut
// to whole seconds, at least one.
//
// Thread-safety: a Schedule is an immutable value; Parse is a pure function
// apart from reading the local zone once.
#pragma once

#include <date/tz.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "common/error/error.h"

namespace tellora::plugin::scheduler {

using Time = std::chrono::system_clock::time_point;

// How far ahead Next looks: the longest gap between two February 29ths.
inline constexpr int kSearchYears = 8;
inline constexpr std::chrono::days kSearchDays{kSearchYears * 366};

struct ScheduleRule;  // what the text asks for; schedule.cpp

class Schedule {
 public:
  // The first run strictly after `after`; nullopt when there is none within the next
  // kSearchYears years, for instance "0 0 30 2 *" or "@every 9000d".
  std::optional<Time> Next(Time after) const;

  // This schedule with "@every" counted from `start`; other schedules are unchanged.
  Schedule StartingAt(Time start) const;

  // The zone in which the fields are read, and in which to show run times.
  const date::time_zone& Zone() const { return *zone_; }

 private:
  friend Result<Schedule> Parse(std::string_view text);
  Schedule(std::shared_ptr<const ScheduleRule> rule, const date::time_zone* zone);

  std::shared_ptr<const ScheduleRule> rule_;
  const date::time_zone* zone_;
  std::optional<Time> start_;
};

// The schedule written in `text`, or an error that says what is wrong with it.
Result<Schedule> Parse(std::string_view text);

}  // namespace tellora::plugin::scheduler
