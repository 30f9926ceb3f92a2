// The request datagram of the event channel: a command line "/eventList/NAME" (list) or
// "/events/NAME" (dequeue), one line feed, then a JSON array of UIEvent ("[]" or null for
// none). Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/tellora/ui_event.h"

namespace tellora::plugin::uiserver {

enum class RequestKind { kList, kDequeue };

struct Request {
  RequestKind kind = RequestKind::kList;
  std::string userName;                // may be empty; always valid UTF-8
  std::vector<model::UIEvent> events;  // the bytes after the first line feed, parsed
};

// nullopt for a datagram the server ignores: no line feed, neither prefix (letter case
// counts), a user name that is not valid UTF-8, or a body that is not an array of events
// (json::Decode's rules: an object giving a key twice, or two keys naming one field, is none).
std::optional<Request> ParseRequest(std::string_view datagram);

bool IsValidUtf8(std::string_view text);

}  // namespace tellora::plugin::uiserver
