/*
 * Reads event parameters without failing on absent ones, and parses decimal text strictly.
 */
#include "tray/events/event_parameters.h"

#include <charconv>
#include <string_view>

namespace tellora::tray::events {

// An absent entry and an empty one both give ""; HasParameter tells them apart.
std::string Parameter(const model::UIEvent& event, const std::string& name) {
  if (!event.Parameters) return "";
  auto found = event.Parameters->find(name);
  return found == event.Parameters->end() ? "" : found->second;
}

bool HasParameter(const model::UIEvent& event, const std::string& name) {
  return event.Parameters && event.Parameters->contains(name);
}

std::optional<std::int64_t> ParseDecimal(const std::string& text) {
  std::string_view digits = text;
  // from_chars takes a minus sign but no plus.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Trailing text such as 12x, or a value beyond 64 bits, is refused.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tellora::tray::events
