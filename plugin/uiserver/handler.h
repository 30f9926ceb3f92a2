// Answers one request datagram: parse it, check its sender, hand its events on, reply with
// the user's events. Requests are answered one at a time by the server's task.
//
// Thread-safety: handle may run on any one thread at a time per socket; the queue, the
// channel and the logger are thread-safe themselves, the rest is read only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/chan/chan.h"
#include "common/log/log.h"
#include "plugin/config/agent_core.h"
#include "plugin/queue/message_queue.h"
#include "plugin/uiserver/refusal_log.h"
#include "plugin/uiserver/reply_cache.h"
#include "plugin/uiserver/sender_identity.h"
#include "plugin/uiserver/udp_socket.h"
#include "plugin/uiserver/user_directory.h"

namespace tellora::plugin::uiserver {

inline constexpr std::size_t kMaxReplyBytes = 65507;  // the largest UDP payload over IPv4

// What a reply says about this endpoint besides the events.
struct EndpointFields {
  std::string EndpointID;
  std::string HelpDeskChatAuth;
};

// The agent core configuration's fields, empty without one.
EndpointFields EndpointFieldsOf(const std::optional<config::AgentCoreConfig>& agentCoreConfig);

struct Services {
  std::shared_ptr<queue::MessageQueue> messageQueue;
  std::shared_ptr<Chan<std::string>> inMessageChan;  // the agent-bound client's inbound batches
  EndpointFields endpoint;
  log::LogPtr log;
  std::shared_ptr<SenderIdentity> senders;
  std::shared_ptr<UserDirectory> users;
};

// Ignored datagrams get no reply and no log entry; a refused sender goes to `refusals`, a
// dropped foreign reply code gets one "SenderCheck" error entry. A reply that can't be built,
// is larger than kMaxReplyBytes or can't be sent is dropped without an entry.
// `cache` holds the reply last sent on this socket.
void handle(const Services& services, ReplyCache& cache, RefusalLog& refusals, DatagramSocket& conn,
            const Endpoint& addr, std::string_view bytes);

}  // namespace tellora::plugin::uiserver
