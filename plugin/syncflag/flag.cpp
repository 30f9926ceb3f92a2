#include "plugin/syncflag/flag.h"

namespace tellora::plugin::syncflag {

namespace {
constexpr std::size_t kStopQueueRoom = 2;
}  // namespace

StopQueue Flag::Subscribe() {
  auto queue = std::make_shared<Chan<Token>>(kStopQueueRoom);
  std::lock_guard lock(mutex_);
  queues_.push_back(queue);
  return queue;
}

void Flag::Set() {
  std::lock_guard lock(mutex_);
  // A full queue already holds a token its task has not taken yet: that is
  // enough to stop it, so Set never blocks.
  for (const auto& queue : queues_) queue->TrySend(Token{});
}

}  // namespace tellora::plugin::syncflag
