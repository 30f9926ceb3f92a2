// Answers request datagrams: parse each, check its sender, hand its events on, reply with the
// user's events. Requests read together are answered as one round: the queue is saved once for
// the whole round, and only then are its replies sent, so that no reply shows a state that is
// not yet on disk and a burst of polls costs one save instead of one each.
//
// Thread-safety: a round is used by one thread; the queue, the channel and the logger are
// thread-safe themselves, the rest is read only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// `cache` holds the replies last built on this socket.
class RequestRound {
 public:
  RequestRound(const Services& services, ReplyCache& cache, RefusalLog& refusals,
               DatagramSocket& conn)
      : services_(services), cache_(cache), refusals_(refusals), conn_(conn) {}

  // Applies one request: its events are handed on and the user's events taken from the queue
  // (marks move); its reply waits for Answer.
  void Apply(const Endpoint& addr, std::string_view bytes);

  // Saves the queue if a listing of the round asked for it, then sends the replies in the
  // order of their requests and starts the next round.
  void Answer();

 private:
  struct Reply {
    Endpoint to;
    std::string bytes;
  };

  const Services& services_;
  ReplyCache& cache_;
  RefusalLog& refusals_;
  DatagramSocket& conn_;
  std::vector<Reply> replies_;
  bool listed_ = false;
};

// A round of one request.
void handle(const Services& services, ReplyCache& cache, RefusalLog& refusals, DatagramSocket& conn,
            const Endpoint& addr, std::string_view bytes);

}  // namespace tellora::plugin::uiserver
