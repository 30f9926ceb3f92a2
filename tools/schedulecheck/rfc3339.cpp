/*
 * Converts between system clock instants and RFC 3339 texts. Formatting shifts the instant by the
 * zone's offset at that moment and appends the same offset; parsing leaves the grammar to the
 * model's date parser after evening out letter case.
 */
#include "tools/schedulecheck/rfc3339.h"

#include <cstdio>
#include <sstream>

#include "model/tellora/date_time.h"

namespace tellora::tools::schedulecheck {

namespace {

// "+05:30", "-04:00", or "Z" for no offset; seconds of historical offsets are dropped.
std::string OffsetText(std::chrono::seconds offset) {
  if (offset == offset.zero()) return "Z";
  // The sign is taken from the offset itself, so that -00:30 keeps its minus although its hours
  // are 0. For example, -16200 s is 270 minutes, written "-04:30".
  const auto minutes = std::chrono::abs(std::chrono::duration_cast<std::chrono::minutes>(offset));
  char text[8];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < offset.zero() ? '-' : '+',
                static_cast<int>(minutes.count() / 60), static_cast<int>(minutes.count() % 60));
  return text;
}

}  // namespace

std::string FormatRfc3339(std::chrono::system_clock::time_point when, const date::time_zone& zone) {
  // Floor also rounds instants before 1970 to the earlier second, where a plain cast would round
  // towards zero.
  const auto seconds = date::floor<std::chrono::seconds>(when);
  const std::chrono::seconds offset = zone.get_info(seconds).offset;
  const date::local_seconds local{seconds.time_since_epoch() + offset};
  return date::format("%FT%T", local) + OffsetText(offset);
}

Result<std::chrono::system_clock::time_point> ParseRfc3339(std::string_view text) {
  // RFC 3339 allows the separator and the zone letter in small letters too.
  std::string normal(text);
  // Index 10 follows the ten characters of "2024-02-28".
  if (normal.size() > 10 && normal[10] == 't') normal[10] = 'T';
  if (!normal.empty() && normal.back() == 'z') normal.back() = 'Z';
  auto date = model::ParseRFC3339(normal);
  if (!date) return Fail("not an RFC 3339 time: \"" + std::string(text) + "\"");
  auto instant = model::ToInstant(*date);
  if (!instant) return Fail("outside the years 1678 to 2261: \"" + std::string(text) + "\"");
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(*instant);
}

}  // namespace tellora::tools::schedulecheck
