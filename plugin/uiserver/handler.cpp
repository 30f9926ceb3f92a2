/*
 * Turns request datagrams into compressed replies in two steps. Apply parses, checks the sender,
 * hands the events to the inbound channel and reads the user's events from the queue; Answer saves
 * and sends. Parsing and the sender check come first, so a datagram stopped there touches neither
 * channel nor queue.
 */
#include "plugin/uiserver/handler.h"

#include "plugin/app/process_values.h"
#include "plugin/uiserver/handover.h"
#include "plugin/uiserver/request.h"
#include "plugin/uiserver/sender_check.h"

namespace tellora::plugin::uiserver {

namespace {

// Blocks while the channel is full: the consumer's pace sets ours.
void handOver(const Services& services, const Request& request) {
  HandOver selected = SelectForHandOver(request.events, request.userName);
  for (const auto& named : selected.droppedNames) {
    services.log->Error(app::TransactionID(), kSenderCheckCode,
                        "dropped a MessageRC event for user %q from a request of user %q", named,
                        request.userName);
  }
  // There is no batch when every event was dropped, so the consumer gets no empty one.
  if (selected.batch) services.inMessageChan->Send(std::move(*selected.batch));
}

}  // namespace

EndpointFields EndpointFieldsOf(const std::optional<config::AgentCoreConfig>& agentCoreConfig) {
  if (!agentCoreConfig) return {};
  return {agentCoreConfig->EndpointID, agentCoreConfig->GetHelpDeskChatAuth()};
}

void RequestRound::Apply(const Endpoint& addr, std::string_view bytes) {
  const auto request = ParseRequest(bytes);
  if (!request) return;
  const auto allowed = CheckSender(*services_.senders, *services_.users, addr,
                                   conn_.LocalEndpoint(), request->userName);
  if (!allowed) {
    refusals_.Refused(allowed.error(), RefusalLog::Clock::now());
    return;
  }
  // Comes before the reply is built, so a full channel holds up this reply as well.
  if (!request->events.empty()) handOver(services_, *request);
  auto& queue = *services_.messageQueue;
  std::vector<model::UIEvent> events;
  if (request->kind == RequestKind::kList) {
    // kCaller leaves the save to Answer, and listed_ tells Answer that one is due.
    events = queue.BuildMessageList(request->userName, queue::SaveBy::kCaller);
    listed_ = true;
  } else {
    // Leaves listed_ alone: a round of dequeues alone causes no save.
    events = queue.DeQueue(request->userName);
  }
  // Compressed now, so that a round holds a few kilobytes per reply rather than the events.
  const auto& zipped = cache_.Zipped(model::UIMessage{
      std::move(events), services_.endpoint.EndpointID, services_.endpoint.HelpDeskChatAuth});
  // The bytes are copied, so a later Apply may change the cache without touching a reply that
  // still waits.
  if (zipped && zipped->size() <= kMaxReplyBytes) replies_.push_back({addr, *zipped});
}

void RequestRound::Answer() {
  if (listed_) services_.messageQueue->Save();
  // A failed send is ignored so that the remaining replies still go out.
  for (const auto& reply : replies_) (void)conn_.WriteTo(reply.bytes, reply.to);
  // Clearing both lets the same object serve the next round; a listed_ left true would save again
  // without need.
  replies_.clear();
  listed_ = false;
}

void handle(const Services& services, ReplyCache& cache, RefusalLog& refusals, DatagramSocket& conn,
            const Endpoint& addr, std::string_view bytes) {
  RequestRound round(services, cache, refusals, conn);
  round.Apply(addr, bytes);
  round.Answer();
}

}  // namespace tellora::plugin::uiserver
