// What the message queue stores, and what its file holds.
// Thread-safety: plain values; MessageQueue guards its own copy.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/tellora/ui_event.h"

namespace tellora::plugin::queue {

// A stored message: the event and its validity window, in seconds since 1970. The message is
// valid while ValidTo is not less than the current second.
struct UserMessage {
  model::UIEvent Event;
  std::int64_t ValidFrom = 0;
  std::int64_t ValidTo = 0;

  bool operator==(const UserMessage&) const = default;
};

struct QueueState {
  // For each user, the key of the newest message that user has been given.
  std::map<std::string, std::int64_t> UserMapping;
  // The current messages by key: the wall-clock milliseconds at which each became current,
  // which is also the delivery order.
  std::map<std::int64_t, UserMessage> MessageMap;
  // Messages whose ValidFrom had not come when last checked, in the order they were enqueued.
  std::vector<UserMessage> FutureMessages;

  bool operator==(const QueueState&) const = default;
};

}  // namespace tellora::plugin::queue
