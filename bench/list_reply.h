// A message queue filled with the sample messages, and the reply JSON the plugin builds for a
// list request from it, built through the plugin's own queue.
// Thread-safety: as the queue's own operations.
#pragma once

#include <memory>
#include <string>

#include "common/error/error.h"
#include "plugin/queue/message_queue.h"

namespace tellora::bench {

// A queue without a file on the system's clock (or `time`), logging nowhere at INFO, with
// room for `size` current messages (<= 0: the plugin's default).
std::shared_ptr<plugin::queue::MessageQueue> MemoryQueue(
    int size = 0, std::shared_ptr<plugin::queue::TimeSource> time = nullptr);

// EnQueues sample messages first .. first + count - 1, as the send-message listener does.
Status FillQueue(plugin::queue::MessageQueue& queue, int count, int first = 0);

// The JSON text of the reply to "/eventList/<user>": BuildMessageList, the sample endpoint
// fields, the plugin's own encoder.
std::string ListReplyJson(plugin::queue::MessageQueue& queue, const std::string& user);

}  // namespace tellora::bench
