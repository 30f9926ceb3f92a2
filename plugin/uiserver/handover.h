// What of a request's event batch goes on to the agent-bound client. A tray answers messages
// only in its own user's name, so a "MessageRC" event naming another user (or none) is
// dropped. What goes on is the events as checked here, encoded anew: bytes of the datagram
// that our reading passed over (keys it does not know, spacing) never reach a reader that
// might read them otherwise. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/tellora/ui_event.h"

namespace tellora::plugin::uiserver {

struct HandOver {
  // The kept events, encoded; nothing when no event remains.
  std::optional<std::string> batch;
  // The "UserName" parameter of each dropped event, empty when it had none.
  std::vector<std::string> droppedNames;
};

HandOver SelectForHandOver(const std::vector<model::UIEvent>& events, const std::string& userName);

}  // namespace tellora::plugin::uiserver
