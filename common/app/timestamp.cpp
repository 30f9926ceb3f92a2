/*
 * Converts between time texts and Timestamp, which holds a UTC instant, its nanoseconds and the
 * zone offset it was written with. Both parsers walk the text once with a Scanner, stop at the
 * first piece that does not fit and collect the numbers in Fields. Assemble then checks the ranges
 * of date and clock and takes the offset off to reach UTC. FormatRfc3339 goes the other way and
 * adds the offset back before printing.
 */
#include "common/app/timestamp.h"

#include <array>
#include <cstdio>
#include <optional>

namespace tellora::app {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
// The order matters: the index of a name plus one is the number of the month.
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads a time text from left to right; every step either consumes what it expects or fails
// and leaves the text as it was.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  bool Literal(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }

  std::optional<int> Digits(std::size_t count) {
    // The text is shortened after all digits have passed, so a failure halfway consumes nothing.
    // The callers ask for 2 or 4 digits, which cannot overflow an int.
    if (rest_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (rest_[i] < '0' || rest_[i] > '9') return std::nullopt;
      value = value * 10 + (rest_[i] - '0');
    }
    rest_.remove_prefix(count);
    return value;
  }

  // The index of the name the text starts with.
  template <std::size_t N>
  std::optional<unsigned> Name(const std::array<std::string_view, N>& names) {
    for (unsigned i = 0; i < N; ++i) {
      if (Literal(names[i])) return i;
    }
    return std::nullopt;
  }

  // A fraction of a second after its point, 1 to 9 digits, in nanoseconds.
  std::optional<std::uint32_t> Fraction() {
    std::uint32_t nanos = 0;
    std::size_t count = 0;
    // Nine digits give at most 999999999, which fits 32 bits. A tenth digit stays in the text, and
    // the caller then fails on it when it looks for the zone.
    while (count < rest_.size() && rest_[count] >= '0' && rest_[count] <= '9' && count < 9) {
      nanos = nanos * 10 + static_cast<std::uint32_t>(rest_[count] - '0');
      ++count;
    }
    if (count == 0) return std::nullopt;
    rest_.remove_prefix(count);
    // Scales up to nine places: "25" is read as 25 and multiplied by ten seven times, giving
    // 250000000.
    for (std::size_t i = count; i < 9; ++i) nanos *= 10;
    return nanos;
  }

  std::string_view Rest() const { return rest_; }

 private:
  // A view, not a copy: the scanned text must outlive the scanner.
  std::string_view rest_;
};

Error BadTime(std::string_view text, std::string_view problem) {
  return Error("parsing time \"" + std::string(text) + "\": " + std::string(problem));
}

// Quotes what the scanner has left. A separator that was read before the failing digits is already
// gone: "2006-1x" gives: expected -month at "1x".
Error Expected(std::string_view text, std::string_view what, const Scanner& at) {
  return BadTime(text, "expected " + std::string(what) + " at \"" + std::string(at.Rest()) + "\"");
}

// The parts as written, in local time and not yet checked for range. Without a fraction nanos
// stays 0, and with "Z" the offset stays 0.
struct Fields {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::uint32_t nanos = 0;
  minutes offset{0};
};

Result<Timestamp> Assemble(std::string_view text, const Fields& f) {
  year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)},
                      day{static_cast<unsigned>(f.day)}};
  // The month is tested first so that the error names it; date.ok() then checks the day against
  // the length of that month, leap years included. Digits yields no negative numbers, so the clock
  // needs upper bounds only. A second of 60 is refused.
  if (!date.month().ok()) return Fail(BadTime(text, "month out of range"));
  if (!date.ok()) return Fail(BadTime(text, "day out of range"));
  if (f.hour > 23) return Fail(BadTime(text, "hour out of range"));
  if (f.minute > 59) return Fail(BadTime(text, "minute out of range"));
  if (f.second > 59) return Fail(BadTime(text, "second out of range"));
  Timestamp time;
  // Local time minus offset is UTC: 15:04:05 at -07:00 becomes 22:04:05.
  time.seconds = sys_days{date} + hours{f.hour} + minutes{f.minute} + seconds{f.second} - f.offset;
  time.nanos = f.nanos;
  time.offset = f.offset;
  return time;
}

// "+hhmm" or, with a colon, "+hh:mm".
std::optional<minutes> ZoneOffset(Scanner& scan, bool colon) {
  int sign = scan.Literal("+") ? 1 : scan.Literal("-") ? -1 : 0;
  if (sign == 0) return std::nullopt;
  auto hh = scan.Digits(2);
  if (!hh || (colon && !scan.Literal(":"))) return std::nullopt;
  auto mm = scan.Digits(2);
  if (!mm || *hh > 23 || *mm > 59) return std::nullopt;
  // The sign applies to hours and minutes together: "-0730" is -(7 * 60 + 30) = -450 minutes.
  return minutes{sign * (*hh * 60 + *mm)};
}

}  // namespace

Timestamp Timestamp::From(system_clock::time_point time) {
  Timestamp stamp;
  // Rounds down, not toward zero, so the remainder is not negative before 1970 either and fits the
  // unsigned field: -0.25 s becomes second -1 plus 750000000 ns.
  stamp.seconds = floor<std::chrono::seconds>(time);
  stamp.nanos =
      static_cast<std::uint32_t>(duration_cast<nanoseconds>(time - stamp.seconds).count());
  return stamp;
}

std::string FormatRfc3339(const Timestamp& time) {
  // Shifted by the offset, the UTC calendar arithmetic below yields the local date and clock.
  const auto local = time.seconds + time.offset;
  const auto date = year_month_day{floor<days>(local)};
  const hh_mm_ss clock{local - floor<days>(local)};
  char text[64];
  int length = std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()));
  std::string out(text, static_cast<std::size_t>(length));
  if (time.nanos != 0) {
    std::snprintf(text, sizeof text, ".%09u", time.nanos);
    std::string fraction(text);
    // ".250000000" becomes ".25". Since nanos is not zero, a digit is left after the point.
    out += fraction.substr(0, fraction.find_last_not_of('0') + 1);
  }
  if (time.offset == minutes{0}) return out + "Z";
  // The sign is printed separately, so the parts must be positive: -450 gives 450, then 7 and 30,
  // printed as "-07:30".
  const auto offset = abs(time.offset.count());
  std::snprintf(text, sizeof text, "%c%02d:%02d", time.offset.count() < 0 ? '-' : '+',
                static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  return out + text;
}

// Accepts a strict form: fixed digit counts, capital "T" and "Z", and a zone that must be present.
// The fraction is optional.
Result<Timestamp> ParseRfc3339(std::string_view text) {
  Scanner scan(text);
  Fields f;
  std::optional<int> part;
  if (!(part = scan.Digits(4))) return Fail(Expected(text, "year", scan));
  f.year = *part;
  if (!scan.Literal("-") || !(part = scan.Digits(2))) return Fail(Expected(text, "-month", scan));
  f.month = *part;
  if (!scan.Literal("-") || !(part = scan.Digits(2))) return Fail(Expected(text, "-day", scan));
  f.day = *part;
  if (!scan.Literal("T") || !(part = scan.Digits(2))) return Fail(Expected(text, "Thour", scan));
  f.hour = *part;
  if (!scan.Literal(":") || !(part = scan.Digits(2))) return Fail(Expected(text, ":minute", scan));
  f.minute = *part;
  if (!scan.Literal(":") || !(part = scan.Digits(2))) return Fail(Expected(text, ":second", scan));
  f.second = *part;
  if (scan.Literal(".")) {
    auto nanos = scan.Fraction();
    if (!nanos) return Fail(Expected(text, "fraction", scan));
    f.nanos = *nanos;
  }
  if (!scan.Literal("Z")) {
    auto offset = ZoneOffset(scan, true);
    if (!offset) return Fail(Expected(text, "zone offset", scan));
    f.offset = *offset;
  }
  // Without this check, text after a complete time would be ignored.
  if (!scan.Rest().empty()) return Fail(Expected(text, "end of text", scan));
  return Assemble(text, f);
}

Result<Timestamp> ParseRfc1123Z(std::string_view text) {
  Scanner scan(text);
  Fields f;
  std::optional<int> part;
  // One of the seven names must be there, but its index is not used; the date comes from the
  // numbers alone.
  if (!scan.Name(kDayNames)) return Fail(Expected(text, "day name", scan));
  if (!scan.Literal(", ") || !(part = scan.Digits(2))) return Fail(Expected(text, ", day", scan));
  f.day = *part;
  // A missing space and an unknown month end in the same error.
  auto month = scan.Literal(" ") ? scan.Name(kMonthNames) : std::nullopt;
  if (!month) return Fail(Expected(text, "month name", scan));
  f.month = static_cast<int>(*month) + 1;
  if (!scan.Literal(" ") || !(part = scan.Digits(4))) return Fail(Expected(text, "year", scan));
  f.year = *part;
  if (!scan.Literal(" ") || !(part = scan.Digits(2))) return Fail(Expected(text, "hour", scan));
  f.hour = *part;
  if (!scan.Literal(":") || !(part = scan.Digits(2))) return Fail(Expected(text, ":minute", scan));
  f.minute = *part;
  if (!scan.Literal(":") || !(part = scan.Digits(2))) return Fail(Expected(text, ":second", scan));
  f.second = *part;
  // The zone must be numeric and without a colon, so "GMT" or "-07:00" fails here.
  auto offset = scan.Literal(" ") ? ZoneOffset(scan, false) : std::nullopt;
  if (!offset) return Fail(Expected(text, "zone offset", scan));
  f.offset = *offset;
  if (!scan.Rest().empty()) return Fail(Expected(text, "end of text", scan));
  return Assemble(text, f);
}

}  // namespace tellora::app
