// Small line and field helpers for the readers of command outputs and system files.
// Thread-safety: pure functions.
#pragma once

#include <string_view>
#include <vector>

namespace tellora::tray::sysinfo {

// Calls `visit` with each line of `text` (split at "\n", without it) until it returns true.
template <class Visit>
void forEachLine(std::string_view text, Visit visit) {
  while (true) {
    std::size_t end = text.find('\n');
    if (visit(text.substr(0, end))) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `text` without blanks, tabs and line ends at either end.
inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The fields of `line` separated by runs of blanks and tabs.
inline std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace tellora::tray::sysinfo
