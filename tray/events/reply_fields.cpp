/*
 * Reads from an event's parameters whether a reply is wanted and which answers to offer; missing
 * parameters mean no reply and no options.
 */
#include <array>
#include <string_view>

#include "tray/events/events.h"

namespace tellora::tray::events {

namespace {

// Empty pieces are kept, so "a,,b" gives three pieces and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

bool buildRequiresReply(const std::optional<model::TextMap>& parameters) {
  if (!parameters) return false;
  auto found = parameters->find("requiresReply");
  if (found == parameters->end()) return false;
  // The whole value must match: no trimming and no other mix of cases.
  constexpr std::array<std::string_view, 6> kTrue{"1", "t", "T", "TRUE", "true", "True"};
  return std::find(kTrue.begin(), kTrue.end(), found->second) != kTrue.end();
}

std::vector<std::string> buildReplyOptions(const std::optional<model::TextMap>& parameters) {
  if (!parameters) return {};
  // Wins whenever it is present, even if empty. Its '~' separator lets an option contain a comma.
  if (auto options2 = parameters->find("replyOptions2"); options2 != parameters->end()) {
    return Split(options2->second, '~');
  }
  if (auto options = parameters->find("replyOptions"); options != parameters->end()) {
    return Split(options->second, ',');
  }
  return {};
}

}  // namespace tellora::tray::events
