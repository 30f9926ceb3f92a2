// The tray event channel server: answers the trays' request datagrams on 127.0.0.1 with the
// message queue's events for the named user, compressed, and hands the events the trays send
// to the agent-bound client through the tray-inbound channel. Only a sender owning its socket
// as the named user (or as root) is answered. The wire format is in request.h and handler.h.
//
// Thread-safety: Run belongs to one task and is called once; Port may be read from any
// thread. The server stops when the shutdown flag is set: its pauses end at once, a blocked
// read sees the flag at its read deadline.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/chan/chan.h"
#include "common/log/log.h"
#include "plugin/config/agent_core.h"
#include "plugin/queue/message_queue.h"
#include "plugin/syncflag/flag.h"
#include "plugin/uiserver/handler.h"
#include "plugin/uiserver/sender_identity.h"
#include "plugin/uiserver/udp_socket.h"
#include "plugin/uiserver/user_directory.h"

namespace tellora::plugin::uiserver {

inline constexpr std::uint16_t kPort = 49151;
inline constexpr std::size_t kReceiveBufferBytes = 10000;

// The production values; tests shorten the waits and pass fakes.
struct Options {
  std::chrono::milliseconds readDeadline = std::chrono::seconds(5);  // bounds the stop delay
  std::chrono::milliseconds retryWait = std::chrono::seconds(5);     // between failed sockets
  Listener listen = ListenUDP;
  std::shared_ptr<SenderIdentity> senders = SystemSenderIdentity();
  std::shared_ptr<UserDirectory> users = SystemUserDirectory();
};

class Server {
 public:
  // `agentCoreConfig` is read here once; absent, the replies carry empty endpoint fields.
  Server(std::shared_ptr<queue::MessageQueue> messageQueue,
         std::shared_ptr<Chan<std::string>> inMessageChan, std::uint16_t portNumber,
         syncflag::Flag& fl, log::LogPtr log,
         const std::optional<config::AgentCoreConfig>& agentCoreConfig, Options options = {});

  // Serves until the flag is set, listening again after socket failures. A blocked read
  // sees the flag at its deadline; every other wait ends at once. A port another socket holds
  // is logged with its holder's uid ("ListenUDP ... (held by uid U)"): the trays' polls go
  // to the holder meanwhile.
  void Run();

  // The port being listened on (the system's pick when 0 was asked for); 0 while none is.
  std::uint16_t Port() const { return port_.load(); }

 private:
  enum class Next { kStop, kListenAgain };

  Result<SocketPtr> openSocket();
  std::string heldBy() const;
  Next serve(DatagramSocket& socket);
  bool stopArrivedWithin(std::chrono::milliseconds wait);

  const std::stop_token stop_;
  const Endpoint address_;
  const Options options_;
  const Services services_;
  std::vector<char> buffer_;  // one receive buffer, reused for every datagram
  std::atomic<std::uint16_t> port_ = 0;
};

// Runs a Server with the production options until the shutdown flag stops it.
void ServerStart(std::shared_ptr<queue::MessageQueue> messageQueue,
                 std::shared_ptr<Chan<std::string>> inMessageChan, std::uint16_t portNumber,
                 syncflag::Flag& fl, log::LogPtr log,
                 const std::optional<config::AgentCoreConfig>& agentCoreConfig);

}  // namespace tellora::plugin::uiserver
