/*
 * Reads a duration by eating it from the left. ParseDuration takes off the sign, then calls
 * TakeTerm until the view is empty; each call removes one number and its unit from that same view
 * and returns unsigned nanoseconds, which are summed. The sign is applied only to the finished
 * sum. Error messages quote the whole original text, which is why `text` travels beside the
 * shrinking `s`.
 */
#include "plugin/scheduler/duration.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tellora::plugin::scheduler {

namespace {

// 2^63, the size of the lowest signed 64-bit count and one more than the highest, so as a total it
// is valid only for a negative duration; ParseDuration decides that at the end.
constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;

struct Unit {
  std::string_view name;
  std::uint64_t nanos;
};

constexpr std::array<Unit, 8> kUnits{{
    {"ns", 1},
    {"us", 1'000},
    {"\u00b5s", 1'000},  // micro sign
    {"\u03bcs", 1'000},  // Greek small letter mu
    {"ms", 1'000'000},
    {"s", 1'000'000'000},
    {"m", 60'000'000'000},
    {"h", 3'600'000'000'000},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::uint64_t> UnitNanos(std::string_view name) {
  for (const auto& unit : kUnits) {
    if (unit.name == name) return unit.nanos;
  }
  return std::nullopt;
}

// The leading digits of `s` as an integer, consumed from `s`; nullopt on overflow.
std::optional<std::uint64_t> TakeInteger(std::string_view& s, bool& any) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    // Tested before multiplying, so the product can't wrap. 922337203685477580 still passes here;
    // a next digit of 9 is then caught by the second test.
    if (value > kMaxMagnitude / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (value > kMaxMagnitude) return std::nullopt;
  }
  any = i > 0;
  s.remove_prefix(i);
  return value;
}

// The leading digits of `s` as a fraction value / scale, consumed from `s`. Digits
// beyond what 63 bits can hold no longer change the result and are skipped.
void TakeFraction(std::string_view& s, std::uint64_t& value, double& scale, bool& any) {
  std::size_t i = 0;
  bool overflowed = false;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
    // Once one digit is dropped the later ones must be too, or they would land in the wrong
    // decimal place; `scale` stays in step with `value`.
    if (overflowed || value > kMaxMagnitude / 10 || next > kMaxMagnitude) {
      overflowed = true;
      continue;
    }
    value = next;
    scale *= 10;
  }
  any = i > 0;
  s.remove_prefix(i);
}

// Stops only at a digit or a point, so "ms" is never read as "m", and a blank becomes part of the
// unit.
std::string_view TakeUnit(std::string_view& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] != '.' && !IsDigit(s[i])) ++i;
  std::string_view unit = s.substr(0, i);
  s.remove_prefix(i);
  return unit;
}

tl::unexpected<Error> Invalid(std::string_view text) {
  return Fail("invalid duration \"" + std::string(text) + "\"");
}

// One number and its unit, taken from the front of `s`, in nanoseconds.
Result<std::uint64_t> TakeTerm(std::string_view& s, std::string_view text) {
  // Needs a non-empty `s`, which the loop in ParseDuration ensures.
  if (s[0] != '.' && !IsDigit(s[0])) return Invalid(text);
  bool wholeDigits = false;
  auto whole = TakeInteger(s, wholeDigits);
  if (!whole) return Invalid(text);
  std::uint64_t fraction = 0;
  double scale = 1;
  bool fractionDigits = false;
  if (!s.empty() && s[0] == '.') {
    s.remove_prefix(1);
    TakeFraction(s, fraction, scale, fractionDigits);
  }
  if (!wholeDigits && !fractionDigits) return Invalid(text);
  std::string_view unitName = TakeUnit(s);
  if (unitName.empty()) return Fail("missing unit in duration \"" + std::string(text) + "\"");
  auto unit = UnitNanos(unitName);
  if (!unit) {
    return Fail("unknown unit \"" + std::string(unitName) + "\" in duration \"" +
                std::string(text) + "\"");
  }
  // Dividing avoids a product that wraps: for hours the quotient is 2562047, so 2562048h is
  // refused.
  if (*whole > kMaxMagnitude / *unit) return Invalid(text);
  std::uint64_t nanos = *whole * *unit;
  if (fraction > 0) {
    // For "1.5h" this adds 5 * (3.6e12 / 10) = 1.8e12; the cast drops what is below a nanosecond.
    nanos += static_cast<std::uint64_t>(static_cast<double>(fraction) *
                                        (static_cast<double>(*unit) / scale));
    if (nanos > kMaxMagnitude) return Invalid(text);
  }
  return nanos;
}

}  // namespace

Result<std::chrono::nanoseconds> ParseDuration(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "0") return std::chrono::nanoseconds{0};
  if (s.empty()) return Invalid(text);
  std::uint64_t total = 0;
  while (!s.empty()) {
    auto term = TakeTerm(s, text);
    if (!term) return Fail(term.error());
    total += *term;
    if (total > kMaxMagnitude) return Invalid(text);
  }
  if (total == kMaxMagnitude) {
    if (!negative) return Invalid(text);
    // Returned directly, since 2^63 has no positive int64 value to negate.
    return std::chrono::nanoseconds{std::numeric_limits<std::int64_t>::min()};
  }
  const auto magnitude = static_cast<std::int64_t>(total);
  return std::chrono::nanoseconds{negative ? -magnitude : magnitude};
}

}  // namespace tellora::plugin::scheduler
