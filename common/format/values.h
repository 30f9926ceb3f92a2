// Texts of the values that have a conventional written form.
// Thread-safety: pure functions.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tellora::fmt::internal {

// "1h2m3.5s", "10m5s", "1.5s", "100ms", "2µs", "7ns", "0s"; negative spans lead with "-".
std::string DurationText(std::chrono::nanoseconds span);

// "2006-01-02 15:04:05.999999999 +0000 UTC", the fraction without trailing zeros.
std::string TimeText(std::chrono::sys_time<std::chrono::nanoseconds> when);

// `text` in double quotes with \", \\ and control characters escaped.
std::string Quote(std::string_view text);

// A character in single quotes, escaped as in Quote.
std::string QuoteRune(char32_t rune);

// The UTF-8 encoding of `rune` (U+FFFD when it is not a valid code point).
std::string EncodeRune(char32_t rune);

// The number of UTF-8 characters in `text`.
int RuneCount(std::string_view text);

}  // namespace tellora::fmt::internal
