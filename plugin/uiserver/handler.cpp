#include "plugin/uiserver/handler.h"

#include "plugin/app/process_values.h"
#include "plugin/uiserver/handover.h"
#include "plugin/uiserver/request.h"
#include "plugin/uiserver/sender_check.h"

namespace tellora::plugin::uiserver {

namespace {

// Blocks while the channel is full: the consumer's pace sets ours.
void handOver(const Services& services, const Request& request) {
  HandOver selected = SelectForHandOver(request.body, request.events, request.userName);
  for (const auto& named : selected.droppedNames) {
    services.log->Error(app::TransactionID(), kSenderCheckCode,
                        "dropped a MessageRC event for user %q from a request of user %q", named,
                        request.userName);
  }
  if (selected.batch) services.inMessageChan->Send(std::move(*selected.batch));
}

std::vector<model::UIEvent> eventsFor(const Services& services, const Request& request) {
  if (request.kind == RequestKind::kList) {
    return services.messageQueue->BuildMessageList(request.userName);
  }
  return services.messageQueue->DeQueue(request.userName);
}

void reply(const Services& services, ReplyCache& cache, DatagramSocket& conn, const Endpoint& addr,
           std::vector<model::UIEvent> events) {
  const auto& zipped = cache.Zipped(model::UIMessage{
      std::move(events), services.endpoint.EndpointID, services.endpoint.HelpDeskChatAuth});
  if (!zipped || zipped->size() > kMaxReplyBytes) return;
  (void)conn.WriteTo(*zipped, addr);
}

}  // namespace

EndpointFields EndpointFieldsOf(const std::optional<config::AgentCoreConfig>& agentCoreConfig) {
  if (!agentCoreConfig) return {};
  return {agentCoreConfig->EndpointID, agentCoreConfig->GetHelpDeskChatAuth()};
}

void handle(const Services& services, ReplyCache& cache, RefusalLog& refusals, DatagramSocket& conn,
            const Endpoint& addr, std::string_view bytes) {
  const auto request = ParseRequest(bytes);
  if (!request) return;
  const auto allowed = CheckSender(*services.senders, *services.users, addr, conn.LocalEndpoint(),
                                   request->userName);
  if (!allowed) {
    refusals.Refused(allowed.error(), RefusalLog::Clock::now());
    return;
  }
  if (!request->events.empty()) handOver(services, *request);
  reply(services, cache, conn, addr, eventsFor(services, *request));
}

}  // namespace tellora::plugin::uiserver
