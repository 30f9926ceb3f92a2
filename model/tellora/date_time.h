// A time as a message states it: the calendar and clock fields exactly as written, with the
// zone offset they were written in. Kept as fields, not as a point in time, because the
// message queue reads them as fields (year 0 is an offset from now; other dates are read in
// the computer's local zone, whatever offset they carry).
// Thread-safety: plain values and pure functions.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/error/error.h"

namespace tellora::model {

struct DateTime {
  int year = 1;  // the default is the zero date: January 1st of year 1, 00:00 UTC
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int nanosecond = 0;
  int offsetSeconds = 0;  // east of UTC

  bool operator==(const DateTime&) const = default;

  // "2030-01-01 12:00:00.5 +0500 +0500", or "... +0000 UTC" at offset 0; what %v prints.
  std::string String() const;
};

// "2006-01-02T15:04:05Z" or "2006-01-02T15:04:05.999999999-07:00": fractional seconds
// optional, zone required. Fields out of range (month 13, February 30th, hour 24, second 60)
// are errors.
Result<DateTime> ParseRFC3339(std::string_view text);

// The point in time the fields name in their own offset; nullopt outside the years a count of
// nanoseconds since 1970 can hold (about 1678 to 2261).
std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> ToInstant(const DateTime& date);

// For nlohmann and tellora::json: a JSON string in RFC 3339 form; null leaves the value as it
// is (the optional one becomes empty). Other values throw nlohmann::json::exception, as
// nlohmann's own conversions do; tellora::json::Decode turns that into an error result.
void from_json(const nlohmann::json& j, DateTime& date);
void from_json(const nlohmann::json& j, std::optional<DateTime>& date);

}  // namespace tellora::model
