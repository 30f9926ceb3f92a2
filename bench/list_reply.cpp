/*
 * Sets up an in-memory queue, fills it with sample messages and encodes one user's list as reply
 * JSON. The three steps are separate so that a benchmark can time one and keep the others outside
 * its timing.
 */
#include "bench/list_reply.h"

#include "bench/corpus.h"
#include "common/log/log.h"
#include "model/tellora/ui_event.h"

namespace tellora::bench {

namespace {

constexpr std::int64_t kControlEventLifetime = 600;

log::LogPtr DiscardingLog() {
  log::Config config;
  config.Name = "bench-queue";
  return std::make_shared<log::Log>(config, log::DiscardWriter(), log::Environment{{}, "bench"});
}

}  // namespace

std::shared_ptr<plugin::queue::MessageQueue> MemoryQueue(
    int size, std::shared_ptr<plugin::queue::TimeSource> time) {
  if (!time) time = plugin::queue::DefaultTimeSource();
  return plugin::queue::MessageQueue::CreateMessageQueue(kControlEventLifetime, size,
                                                         std::move(time), "", DiscardingLog());
}

Status FillQueue(plugin::queue::MessageQueue& queue, int count, int first) {
  for (int i = first; i < first + count; ++i) {
    const model::BaseUIMessage message = SampleMessage(i);
    // Stops at the first failure; messages queued before it stay in the queue. A caller refilling
    // the same queue can raise first to get new ids: count 10 and first 20 give bench-20 to
    // bench-29.
    if (auto queued = queue.EnQueue(SampleEvent(message), &message); !queued) return queued;
  }
  return {};
}

std::string ListReplyJson(plugin::queue::MessageQueue& queue, const std::string& user) {
  // Listing marks the messages as seen by this user, so a repeated call can give different JSON.
  model::UIMessage reply{queue.BuildMessageList(user), kSampleEndpointID, kSampleHelpDeskChatAuth};
  return model::EncodeUIMessage(reply);
}

}  // namespace tellora::bench
