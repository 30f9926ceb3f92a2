// Wall-clock times as the version metadata carries them: an instant with the zone offset it
// was written in. The zero value is 0001-01-01T00:00:00Z, "no time". Pure value type and
// pure functions; safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error/error.h"

namespace tellora::app {

struct Timestamp {
  static constexpr std::chrono::sys_seconds kZero{
      std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}};

  std::chrono::sys_seconds seconds = kZero;  // the instant, UTC, whole seconds
  std::uint32_t nanos = 0;                   // and the part of a second
  std::chrono::minutes offset{0};            // zone offset to show it in

  static Timestamp From(std::chrono::system_clock::time_point time);
  bool IsZero() const { return seconds == kZero && nanos == 0; }
  bool operator==(const Timestamp&) const = default;
};

// "2006-01-02T15:04:05.5-07:00": the fraction only when not zero, without trailing zeros;
// "Z" for a zero offset.
std::string FormatRfc3339(const Timestamp& time);
Result<Timestamp> ParseRfc3339(std::string_view text);

// RFC 1123 with a numeric zone: "Mon, 02 Jan 2006 15:04:05 -0700".
Result<Timestamp> ParseRfc1123Z(std::string_view text);

}  // namespace tellora::app
