/*
 * Builds the written forms of durations, UTC times and quoted text, along with the UTF-8 helpers
 * the printer uses for width and single characters. Durations and times share AppendFraction,
 * which works on integers throughout, so no floating-point rounding creeps in. Quote and QuoteRune
 * share AppendEscaped for ASCII and differ in the delimiter they pass.
 */
#include "common/format/values.h"

#include <cstdio>

namespace tellora::fmt::internal {

namespace {

// Appends v / 10^digits's fractional part without trailing zeros, then returns v / 10^digits.
std::uint64_t AppendFraction(std::string& out, std::uint64_t v, int digits) {
  std::string fraction;
  // Digits come out lowest first, so zeros are skipped until the first nonzero one. With v = 1500
  // and digits = 3 the two zeros are dropped, ".5" is appended and 1 is returned; 2000 appends
  // nothing, not even the point.
  bool significant = false;
  for (int i = 0; i < digits; ++i) {
    const char digit = static_cast<char>('0' + v % 10);
    significant = significant || digit != '0';
    if (significant) fraction.insert(fraction.begin(), digit);
    v /= 10;
  }
  if (!fraction.empty()) out += "." + fraction;
  return v;
}

// Picks the largest unit that leaves a nonzero whole part, so 1500 ns reads 1.5 with the
// microsecond unit and not 0.0015ms.
std::string BelowOneSecond(std::uint64_t ns) {
  std::string fraction;
  std::uint64_t whole = 0;
  std::string unit;
  if (ns < 1'000) {
    whole = ns;
    unit = "ns";
  } else if (ns < 1'000'000) {
    whole = AppendFraction(fraction, ns, 3);
    unit = "\u00b5s";
  } else {
    whole = AppendFraction(fraction, ns, 6);
    unit = "ms";
  }
  return std::to_string(whole) + fraction + unit;
}

// Builds the text from the right and stops when nothing is left for a larger unit. For 605 s, 605
// % 60 gives "5s", then 10 % 60 gives "10m5s", and 10 / 60 is 0, so no hours appear. Zero units
// below the largest stay, as in 1h0m0s.
std::string Seconds(std::uint64_t ns) {
  std::string fraction;
  std::uint64_t whole = AppendFraction(fraction, ns, 9);
  std::string out = std::to_string(whole % 60) + fraction + "s";
  whole /= 60;
  if (whole == 0) return out;
  out = std::to_string(whole % 60) + "m" + out;
  whole /= 60;
  if (whole == 0) return out;
  // Hours are the largest unit: days differ in length.
  return std::to_string(whole) + "h" + out;
}

bool IsPrintable(unsigned char c) { return c >= 0x20 && c != 0x7f; }

// Only the delimiter in use gets a backslash, so a single quote stays plain inside double quotes
// and the other way round. Control characters without a short form become two hex digits, such as
// \x01.
void AppendEscaped(std::string& out, unsigned char c, char quote) {
  switch (c) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  if (c == static_cast<unsigned char>(quote)) {
    out += '\\';
    out += quote;
  } else if (IsPrintable(c)) {
    out += static_cast<char>(c);
  } else {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
  }
}

}  // namespace

std::string DurationText(std::chrono::nanoseconds span) {
  const auto count = span.count();
  const bool negative = count < 0;
  // Negating in unsigned arithmetic keeps the most negative span exact.
  const std::uint64_t ns =
      negative ? ~static_cast<std::uint64_t>(count) + 1 : static_cast<std::uint64_t>(count);
  // Without this, zero would fall to the smallest unit and read 0ns.
  if (ns == 0) return "0s";
  const std::string text = ns < 1'000'000'000 ? BelowOneSecond(ns) : Seconds(ns);
  return negative ? "-" + text : text;
}

std::string TimeText(std::chrono::sys_time<std::chrono::nanoseconds> when) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the clock part nonnegative before 1970: one second
  // before the epoch is 1969-12-31 23:59:59. The unsigned cast of the subseconds below depends on
  // it.
  const auto day = floor<days>(when);
  const year_month_day date(day);
  const hh_mm_ss<nanoseconds> clock(when - day);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02ld:%02ld:%02lld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long>(clock.hours().count()),
                static_cast<long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()));
  std::string out = buffer;
  // The subseconds are less than one second, so the whole part returned is 0 and can be ignored.
  // Half a second is 500000000 and appends ".5".
  AppendFraction(out, static_cast<std::uint64_t>(clock.subseconds().count()), 9);
  return out + " +0000 UTC";
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      AppendEscaped(out, c, '"');
      continue;
    }
    // Valid multi-byte characters stay as they are; stray bytes are escaped.
    const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
    // Checking the length first keeps the loop below from reading past the end when the text stops
    // in the middle of a character.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    }
    if (!valid) {
      AppendEscaped(out, c, '"');
      continue;
    }
    out.append(text.substr(i, length));
    // The loop's own increment steps over the last byte.
    i += length - 1;
  }
  return out + "\"";
}

std::string QuoteRune(char32_t rune) {
  if (rune < 0x80) {
    std::string out = "'";
    AppendEscaped(out, static_cast<unsigned char>(rune), '\'');
    return out + "'";
  }
  return "'" + EncodeRune(rune) + "'";
}

std::string EncodeRune(char32_t rune) {
  // Surrogates are not characters by themselves, so they are replaced just like values beyond the
  // last code point.
  if (rune > 0x10ffff || (rune >= 0xd800 && rune <= 0xdfff)) rune = 0xfffd;
  std::string out;
  if (rune < 0x80) {
    out += static_cast<char>(rune);
  } else if (rune < 0x800) {
    // The lead byte carries the top bits and each following byte six more: U+00E9 splits into 3
    // and 0x29, giving C3 A9.
    out += static_cast<char>(0xc0 | (rune >> 6));
    out += static_cast<char>(0x80 | (rune & 0x3f));
  } else if (rune < 0x10000) {
    out += static_cast<char>(0xe0 | (rune >> 12));
    out += static_cast<char>(0x80 | ((rune >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (rune & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (rune >> 18));
    out += static_cast<char>(0x80 | ((rune >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((rune >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (rune & 0x3f));
  }
  return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), the same test the printer uses to
// cut text, so width and precision agree on what a character is. The result is not a display
// width: a combining mark counts as one.
int RuneCount(std::string_view text) {
  int count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
  }
  return count;
}

}  // namespace tellora::fmt::internal
