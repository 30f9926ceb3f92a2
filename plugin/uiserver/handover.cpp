/*
 * Copies the events that may pass into a new list, in their order, and encodes that list, noting
 * for each reply code left out the user it named.
 */
#include "plugin/uiserver/handover.h"

#include <algorithm>
#include <cctype>

namespace tellora::plugin::uiserver {

namespace {

constexpr std::string_view kReplyCodeEvent = "MessageRC";
constexpr const char* kUserNameParameter = "UserName";

// Letter case is ignored: whoever reads the batch further on may match names loosely.
bool IsReplyCode(const model::UIEvent& event) {
  return std::ranges::equal(event.Name, kReplyCodeEvent, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::optional<std::string> NamedUser(const model::UIEvent& event) {
  if (!event.Parameters) return std::nullopt;
  const auto found = event.Parameters->find(kUserNameParameter);
  if (found == event.Parameters->end()) return std::nullopt;
  return found->second;
}

}  // namespace

HandOver SelectForHandOver(const std::vector<model::UIEvent>& events, const std::string& userName) {
  HandOver result;
  std::vector<model::UIEvent> kept;
  for (const auto& event : events) {
    if (IsReplyCode(event)) {
      const auto named = NamedUser(event);
      // An optional without a value is unequal to every string, so an event without "UserName" is
      // dropped even when `userName` is itself empty.
      if (named != userName) {
        result.droppedNames.push_back(named.value_or(""));
        continue;
      }
    }
    kept.push_back(event);
  }
  // Leaves `batch` without a value instead of encoding "[]", so an empty or wholly dropped batch
  // gives nothing to hand on.
  if (kept.empty()) return result;
  result.batch = model::EncodeUIEvents(kept);
  return result;
}

}  // namespace tellora::plugin::uiserver
