// Small text helpers for reading schedules.
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tellora::plugin::scheduler {

// `text` without leading and trailing blanks (spaces, tabs, line breaks).
std::string_view Trim(std::string_view text);

// The blank-separated words of `text`.
std::vector<std::string_view> Words(std::string_view text);

// The pieces of `text` between the separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);

// ASCII letters in upper case, every other byte unchanged.
std::string ToUpper(std::string_view text);

}  // namespace tellora::plugin::scheduler
