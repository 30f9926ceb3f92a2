// tellora-queue-probe: one queue operation in a process of its own, for the crash-safety
// checks that kill it part-way through a save.
//   tellora-queue-probe FILE ID    loads FILE, adds a message with this id, saves, exits 0
//   tellora-queue-probe FILE       loads FILE and prints the id of every message, one a line
#include <iostream>
#include <string>

#include "common/log/log.h"
#include "plugin/queue/message_queue.h"

int main(int argc, char** argv) {
  using namespace tellora::plugin::queue;
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: tellora-queue-probe FILE [ID]\n";
    return 2;
  }
  constexpr std::int64_t kLifetimeSeconds = 3600;
  auto queue = MessageQueue::CreateMessageQueue(kLifetimeSeconds, 0, DefaultTimeSource(), argv[1],
                                                tellora::log::Get(), nullptr);
  if (argc == 3) {
    tellora::model::UIEvent event = NewEventWithTime("message");
    event.Parameters = tellora::model::TextMap{{"id", argv[2]}};
    return queue->EnQueue(std::move(event), nullptr) ? 0 : 1;
  }
  for (const auto& event : queue->BuildMessageList("probe")) {
    std::cout << event.Parameters->at("id") << "\n";
  }
  return 0;
}
