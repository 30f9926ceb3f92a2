// Reading an event's parameters: a missing map or entry reads as empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/tellora/ui_event.h"

namespace tellora::tray::events {

std::string Parameter(const model::UIEvent& event, const std::string& name);
bool HasParameter(const model::UIEvent& event, const std::string& name);
// A decimal 64-bit integer with an optional sign; nullopt for anything else.
std::optional<std::int64_t> ParseDecimal(const std::string& text);

}  // namespace tellora::tray::events
