// The five fields of a cron line (minute, hour, day of month, month, day of
// week), each turned into the set of values it allows.
// Thread-safety: plain values and a pure function.
#pragma once

#include <bitset>
#include <string_view>

#include "common/error/error.h"

namespace tellora::plugin::scheduler {

struct CronFields {
  std::bitset<60> minutes;
  std::bitset<24> hours;
  std::bitset<32> daysOfMonth;  // 1-31
  std::bitset<13> months;       // 1-12
  std::bitset<7> daysOfWeek;    // 0 = Sunday
  // The day field begins with "*" or "?". When either does, a day must match both day
  // fields; otherwise matching either is enough.
  bool dayOfMonthStar = false;
  bool dayOfWeekStar = false;
  // The hour field is exactly "*": a local time that the clock passes twice when it is
  // turned back runs both times.
  bool everyHour = false;
};

// Parses "minute hour day-of-month month day-of-week", fields separated by blanks.
Result<CronFields> ParseCronFields(std::string_view text);

}  // namespace tellora::plugin::scheduler
