// The text of the queue file "telloraMq.json": an object with "UserMapping", "MessageMap"
// (keys as decimal text) and "FutureMessages" (null when empty), indented by two spaces,
// fields in declaration order, map keys ascending as text, absent event maps as null.
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "common/json/decode.h"
#include "plugin/queue/message_texts.h"
#include "plugin/queue/queue_state.h"

namespace tellora::plugin::queue {

// Texts with invalid UTF-8 get U+FFFD. The direct writer has no failure of its own; the
// Result keeps the save's path for an encoding error. With `texts`, the current messages'
// texts come from it, and it is brought up to date.
Result<std::string> EncodeQueueFile(const QueueState& state, MessageTexts* texts = nullptr);

// The whole text must be one JSON value. Keys match without regard to letter case; a
// missing or null collection stays empty; a value of the wrong type is an error.
Result<QueueState> DecodeQueueFile(std::string_view text);

void DecodeFields(json::Decoder& d, UserMessage& message);

}  // namespace tellora::plugin::queue
