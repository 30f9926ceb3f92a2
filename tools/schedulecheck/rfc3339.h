// Instants written as RFC 3339 texts ("2024-03-10T03:00:00-04:00").
// Thread-safety: pure functions.
#pragma once

#include <date/tz.h>

#include <chrono>
#include <string>
#include <string_view>

#include "common/error/error.h"

namespace tellora::tools::schedulecheck {

// `when` as the wall clock of `zone` shows it, to the second, with the zone's offset
// ("Z" when the offset is zero).
std::string FormatRfc3339(std::chrono::system_clock::time_point when, const date::time_zone& zone);

// "2024-02-28T23:59:00Z", "2024-02-28T23:59:00.5+05:30": the instant it names.
Result<std::chrono::system_clock::time_point> ParseRfc3339(std::string_view text);

}  // namespace tellora::tools::schedulecheck
