/*
 * Turns RFC 3339 text into calendar and clock fields, prints them back and converts them to an
 * instant. Parsing runs in two passes: small readers share one position and move it forward over
 * the text, then the range checks run on the filled fields, so that a wrong form and a wrong value
 * get different errors. The JSON conversions go through the same parser and report its errors as
 * nlohmann exceptions. Nothing is shared between calls.
 */
#include "model/tellora/date_time.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tellora::model {

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kNanosecondDigits = 9;

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
  // `pos` never passes the end of the text, so the subtraction can't wrap around.
  if (text.size() - pos < count) return false;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // Position and result change only after every digit has been accepted.
  pos += count;
  out = value;
  return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char wanted) {
  if (pos >= text.size() || text[pos] != wanted) return false;
  ++pos;
  return true;
}

// One or more digits after the decimal point; digits past nanoseconds are dropped.
bool ReadFraction(std::string_view text, std::size_t& pos, int& nanosecond) {
  int value = 0;
  int used = 0;
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Nine digits reach at most 999999999, which an int holds; later ones are still consumed so
    // that the zone can follow.
    if (used < kNanosecondDigits) {
      value = value * 10 + (text[pos] - '0');
      ++used;
    }
    ++pos;
  }
  // Scales a short fraction to nanoseconds: ".5" gives 5 with one digit used, and eight
  // multiplications make it 500000000.
  for (; used < kNanosecondDigits; ++used) value *= 10;
  nanosecond = value;
  // A decimal point with no digit after it is a wrong form.
  return pos > start;
}

// "Z" or "+hh:mm" / "-hh:mm"; `inRange` is false when the offset's fields are out of range.
bool ReadZone(std::string_view text, std::size_t& pos, int& offsetSeconds, bool& inRange) {
  inRange = true;
  if (ReadChar(text, pos, 'Z')) {
    offsetSeconds = 0;
    return true;
  }
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  const int sign = text[pos++] == '-' ? -1 : 1;
  int hours = 0;
  int minutes = 0;
  if (!ReadDigits(text, pos, 2, hours) || !ReadChar(text, pos, ':') ||
      !ReadDigits(text, pos, 2, minutes)) {
    return false;
  }
  // Kept apart from the return value so that +24:00 is reported as out of range, not as a wrong
  // form.
  inRange = hours < 24 && minutes < 60;
  // -07:30 gives -(25200 + 1800) = -27000.
  offsetSeconds = sign * (hours * kSecondsPerHour + minutes * kSecondsPerMinute);
  return true;
}

bool ReadLayout(std::string_view text, DateTime& d, bool& zoneInRange) {
  std::size_t pos = 0;
  const bool fields = ReadDigits(text, pos, 4, d.year) && ReadChar(text, pos, '-') &&
                      ReadDigits(text, pos, 2, d.month) && ReadChar(text, pos, '-') &&
                      ReadDigits(text, pos, 2, d.day) && ReadChar(text, pos, 'T') &&
                      ReadDigits(text, pos, 2, d.hour) && ReadChar(text, pos, ':') &&
                      ReadDigits(text, pos, 2, d.minute) && ReadChar(text, pos, ':') &&
                      ReadDigits(text, pos, 2, d.second);
  if (!fields) return false;
  if (ReadChar(text, pos, '.') && !ReadFraction(text, pos, d.nanosecond)) return false;
  // Text left over after the zone makes the whole form wrong.
  return ReadZone(text, pos, d.offsetSeconds, zoneInRange) && pos == text.size();
}

// The first field out of range, or nullptr.
const char* OutOfRange(const DateTime& d) {
  using namespace std::chrono;
  // The month goes first because date.ok() is false for a bad month too, which would then be
  // reported as a day.
  if (d.month < 1 || d.month > 12) return "month out of range";
  const year_month_day date{year{d.year}, month{static_cast<unsigned>(d.month)},
                            day{static_cast<unsigned>(d.day)}};
  // Knows month lengths and leap years: February 29th passes in 2024 and fails in 2023.
  if (!date.ok()) return "day out of range";
  if (d.hour > 23) return "hour out of range";
  if (d.minute > 59) return "minute out of range";
  if (d.second > 59) return "second out of range";
  return nullptr;
}

std::string Offset(int offsetSeconds) {
  // The sign is taken from the offset itself and the digits from its magnitude: -12600 gives 210
  // minutes, printed as -0330.
  const int magnitude = std::abs(offsetSeconds) / kSecondsPerMinute;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d%02d", offsetSeconds < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return text;
}

}  // namespace

std::string DateTime::String() const {
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  std::string out = text;
  if (nanosecond != 0) {
    std::snprintf(text, sizeof text, ".%09d", nanosecond);
    std::string fraction = text;
    // Cuts trailing zeros: ".500000000" becomes ".5". The nonzero check above means a digit
    // remains after the point.
    out += fraction.substr(0, fraction.find_last_not_of('0') + 1);
  }
  const std::string offset = Offset(offsetSeconds);
  return out + " " + offset + " " + (offsetSeconds == 0 ? std::string("UTC") : offset);
}

Result<DateTime> ParseRFC3339(std::string_view text) {
  auto failure = [text](std::string_view why) {
    return Fail("parsing time \"" + std::string(text) + "\": " + std::string(why));
  };
  DateTime date;
  bool zoneInRange = true;
  if (!ReadLayout(text, date, zoneInRange)) {
    return failure("not an RFC 3339 time like 2006-01-02T15:04:05Z or 2006-01-02T15:04:05+07:00");
  }
  if (const char* why = OutOfRange(date)) return failure(why);
  if (!zoneInRange) return failure("time zone offset out of range");
  return date;
}

void from_json(const nlohmann::json& j, DateTime& date) {
  if (j.is_null()) return;
  if (!j.is_string()) {
    throw nlohmann::json::type_error::create(302, "an RFC 3339 time must be a JSON string", &j);
  }
  auto parsed = ParseRFC3339(j.get_ref<const std::string&>());
  if (!parsed) throw nlohmann::json::other_error::create(501, parsed.error().Text(), &j);
  date = *parsed;
}

void from_json(const nlohmann::json& j, std::optional<DateTime>& date) {
  if (j.is_null()) {
    date.reset();
    return;
  }
  // Parsed into a separate value, so an exception leaves the old date in place.
  DateTime parsed;
  from_json(j, parsed);
  date = parsed;
}

std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> ToInstant(const DateTime& date) {
  using namespace std::chrono;
  const sys_days day = year(date.year) / month(static_cast<unsigned>(date.month)) /
                       std::chrono::day(static_cast<unsigned>(date.day));
  // Whole seconds first: they reach every year a date may have without overflowing.
  const sys_seconds whole = day + hours(date.hour) + minutes(date.minute) + seconds(date.second) -
                            seconds(date.offsetSeconds);
  using Limits = std::numeric_limits<nanoseconds::rep>;
  // Both limits stay a second inside the range, so adding up to 999999999 nanoseconds can't
  // overflow: the latest whole second is 9223372036 - 1 = 9223372035.
  constexpr seconds kEarliest{Limits::min() / 1'000'000'000 + 1};
  constexpr seconds kLatest{Limits::max() / 1'000'000'000 - 1};
  if (whole.time_since_epoch() < kEarliest || whole.time_since_epoch() > kLatest)
    return std::nullopt;
  return time_point_cast<nanoseconds>(whole) + nanoseconds(date.nanosecond);
}

}  // namespace tellora::model
