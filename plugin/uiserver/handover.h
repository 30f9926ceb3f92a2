// What of a request's event batch goes on to the agent-bound client. A tray answers messages
// only in its own user's name, so a "MessageRC" event naming another user (or none) is
// dropped. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/tellora/ui_event.h"

namespace tellora::plugin::uiserver {

struct HandOver {
  // The byte string for the consumer: the body exactly as received when nothing was dropped,
  // the remaining events re-encoded when something was, nothing when no event remains.
  std::optional<std::string> batch;
  // The "UserName" parameter of each dropped event, empty when it had none.
  std::vector<std::string> droppedNames;
};

HandOver SelectForHandOver(std::string_view body, const std::vector<model::UIEvent>& events,
                           const std::string& userName);

}  // namespace tellora::plugin::uiserver
