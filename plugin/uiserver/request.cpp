#include "plugin/uiserver/request.h"

#include <cstdint>

namespace tellora::plugin::uiserver {

namespace {

constexpr std::string_view kListPrefix = "/eventList/";
constexpr std::string_view kDequeuePrefix = "/events/";

// The length of the UTF-8 sequence led by `lead`, 0 when no sequence starts with it.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the byte after `lead`: it rules out overlong forms, surrogates and code
// points above U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
  if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
  if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
  return second >= 0x80 && second <= 0xBF;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = SequenceLength(lead);
    if (length == 0 || at + length > text.size()) return false;
    if (length > 1 && !SecondByteFits(lead, static_cast<unsigned char>(text[at + 1]))) {
      return false;
    }
    for (int i = 2; i < length; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return false;
    }
    at += length;
  }
  return true;
}

std::optional<Request> ParseRequest(std::string_view datagram) {
  const std::size_t lineEnd = datagram.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  const std::string_view command = datagram.substr(0, lineEnd);
  Request request;
  if (command.starts_with(kListPrefix)) {
    request.kind = RequestKind::kList;
    request.userName = command.substr(kListPrefix.size());
  } else if (command.starts_with(kDequeuePrefix)) {
    request.kind = RequestKind::kDequeue;
    request.userName = command.substr(kDequeuePrefix.size());
  } else {
    return std::nullopt;
  }
  // A name that is not text can name no account, and it would travel on into log entries.
  if (!IsValidUtf8(request.userName)) return std::nullopt;
  auto events = model::ParseUIEvents(datagram.substr(lineEnd + 1));
  if (!events) return std::nullopt;
  request.events = std::move(*events);
  return request;
}

}  // namespace tellora::plugin::uiserver
