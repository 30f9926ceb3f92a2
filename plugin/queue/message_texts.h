// Kept between saves of the queue file; EncodeQueueFile (queue_file.cpp), which knows how a
// message is written, fills and uses it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "plugin/queue/queue_state.h"

namespace tellora::plugin::queue {

// The texts of current messages as the last save wrote them, each kept with the message it
// came from, so that a save encodes again only the messages that changed since. A text is
// reused only for a message that compares equal to its own: no stale text reaches the file.
// Comparing costs a fraction of escaping and indenting.
// Thread-safety: none; its owner uses it under its own lock.
class MessageTexts {
 public:
  // The text of `message` as a value of MessageMap, encoded unless kept for an equal message.
  const std::string& For(std::int64_t key, const UserMessage& message);

  // Forgets the texts of keys that `messages` no longer has.
  void KeepOnly(const std::map<std::int64_t, UserMessage>& messages);

 private:
  struct Kept {
    UserMessage message;
    std::string text;
  };
  std::map<std::int64_t, Kept> kept_;
};

}  // namespace tellora::plugin::queue
