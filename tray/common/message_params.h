// What a window reports to the core: one record per user action, carried on the
// window-event queue.
// Thread-safety: plain values.
#pragma once

#include <string>

#include "common/format/format.h"

namespace tellora::tray {

enum class MessageType : int {
  kMessage = 0,  // a message was read or answered (message window or history)
  kWarning = 1,  // a warning was answered
  kTicket = 2,   // a ticket was submitted
};

struct MessageParams {
  MessageType Action = MessageType::kMessage;
  std::string MessageID{};    // actions 0 and 1
  std::string ReplyText{};    // the answer, or "_READ_" for a plain read
  std::string Title{};        // ticket title
  std::string Description{};  // ticket description with the contact details

  bool operator==(const MessageParams&) const = default;
};

// The reply code of a plain read.
inline constexpr std::string_view kReadReply = "_READ_";

// "%+v" prints {Action:0 MessageID:... ReplyText:... Title:... Description:...}.
void FormatRecord(fmt::RecordWriter& w, const MessageParams& params);

}  // namespace tellora::tray
