// The two entry layouts as pure functions: the one-line text layout and the JSON layout.
// Thread-safety: pure functions.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error/source_location.h"
#include "common/log/event.h"

namespace tellora::log::internal {

using TimePoint = std::chrono::system_clock::time_point;
using EventData = std::optional<std::pair<std::string, nlohmann::json>>;

// "dir/file.cpp:42": the file's last two path components and the line; "????:0" unknown.
std::string ShortCaller(std::string_view file, unsigned line);
std::string ShortCaller(const SourceLocation& where);

// "2026/12/15 11:47:30.123456" in UTC.
std::string TextDate(TimePoint when);

// RFC 3339 in UTC with nanoseconds, trailing zeros dropped: "2026-12-15T11:47:30.1234Z".
std::string Rfc3339Nano(TimePoint when);

struct TextEntry {
  TimePoint when;
  std::string_view host;
  std::string_view service;
  std::string_view transaction_id;
  SourceLocation where;
  std::string_view level;  // the six-character level name, or an event's own level text
  std::string_view message;
};

// date host service txn caller: level message, ending in exactly one line break. One final
// line break of the message is that line break; control characters in the fields and the
// message are escaped (\n, \r, \t, \x1b, and \u0085 for C1 controls and the Unicode line
// separators), so that no value can start an entry of its own. Backslashes stay as they are.
std::string TextLine(const TextEntry& entry);

struct JsonEntry {
  SourceLocation where;
  const Event* event;
  const EventData* event_data;  // the instance's, added to the event's Data
  const Host* host;
  const Service* service;
  const Resource* resource;
};

// One JSON object and a line break; keys "Caller", "Event", "Host", "Service", "Resource".
std::string JsonLine(const JsonEntry& entry);

// A LogContent as plain JSON text, with the records' own field keys.
std::string PlainJson(const LogContent& content);

}  // namespace tellora::log::internal
