// The records of the tray event channel, the same in the plugin and the tray.
// JSON keys are the field names, written in field order; an absent map is null (absent and
// empty are different things), map keys come out ascending. Reading matches keys without
// regard to letter case and ignores other keys.
// Thread-safety: plain values and pure functions.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "common/format/format.h"
#include "common/json/writer.h"

namespace tellora::model {

using TextMap = std::map<std::string, std::string>;

struct UIEvent {
  std::string Name;                   // "message", "close", "refreshConfig", "MessageRC", ...
  std::int64_t Date = 0;              // milliseconds since 1970
  bool IsNew = false;                 // not given to the receiving user before
  std::optional<TextMap> Replies;     // reply codes by user name
  std::optional<TextMap> Parameters;  // the event's content

  bool operator==(const UIEvent&) const = default;
};

// One reply of the event channel.
struct UIMessage {
  std::vector<UIEvent> Events;  // written as null when empty
  std::string EndpointID;
  std::string HelpDeskChatAuth;

  bool operator==(const UIMessage&) const = default;
};

// Writing, in field order (hence ordered_json).
void to_json(nlohmann::ordered_json& j, const UIEvent& event);
void to_json(nlohmann::ordered_json& j, const UIMessage& message);

// Reading. Malformed input throws nlohmann::json::exception, as nlohmann's own conversions
// do; tellora::json::Decode and the Parse functions below turn that into an error result.
void from_json(const nlohmann::json& j, UIEvent& event);
void from_json(const nlohmann::json& j, UIMessage& message);

// Compact JSON texts. Invalid UTF-8 in a text is replaced by U+FFFD, so these never fail.
std::string EncodeUIEvents(const std::vector<UIEvent>& events);  // "[]" when empty
std::string EncodeUIMessage(const UIMessage& message);
// One event as the value `w` writes next, in the same form as to_json; for larger documents.
void WriteUIEvent(json::Writer& w, const UIEvent& event);

// The whole text must be one JSON value; null reads as no events.
Result<std::vector<UIEvent>> ParseUIEvents(std::string_view text);
Result<UIMessage> ParseUIMessage(std::string_view text);

// "%+v" prints {Name:message Date:1 IsNew:false Replies:map[] Parameters:map[a:b]}; an
// absent map prints as map[], like an empty one.
void FormatRecord(fmt::RecordWriter& w, const UIEvent& event);
void FormatRecord(fmt::RecordWriter& w, const UIMessage& message);

}  // namespace tellora::model
