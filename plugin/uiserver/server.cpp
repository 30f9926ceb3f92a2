#include <algorithm>
#include <string>
#include <vector>

#include "common/chan/stop_wait.h"
#include "common/format/format.h"
#include "plugin/app/process_values.h"
#include "plugin/uiserver/uiserver.h"

namespace tellora::plugin::uiserver {

namespace {

constexpr int kWriteBufferBytes = static_cast<int>(kMaxReplyBytes);

}  // namespace

Server::Server(std::shared_ptr<queue::MessageQueue> messageQueue,
               std::shared_ptr<Chan<std::string>> inMessageChan, std::uint16_t portNumber,
               syncflag::Flag& fl, log::LogPtr log,
               const std::optional<config::AgentCoreConfig>& agentCoreConfig, Options options)
    : stop_(fl.Token()),
      address_{kLoopbackAddress, portNumber},
      options_(std::move(options)),
      services_{.messageQueue = std::move(messageQueue),
                .inMessageChan = std::move(inMessageChan),
                .endpoint = EndpointFieldsOf(agentCoreConfig),
                .log = std::move(log),
                .senders = options_.senders,
                .users = options_.users},
      buffer_(kReceiveBufferBytes) {}

void Server::Run() {
  while (true) {
    auto socket = openSocket();
    if (!socket) {
      if (stopArrivedWithin(options_.retryWait)) break;
      continue;
    }
    port_ = (*socket)->LocalEndpoint().port;
    const Next next = serve(**socket);
    (*socket)->Close();
    port_ = 0;
    if (next == Next::kStop) break;
  }
  services_.log->Info(app::TransactionID(), "main context has been cancelled. Stopping uiServer");
}

Result<SocketPtr> Server::openSocket() {
  auto socket = options_.listen(address_);
  if (!socket) {
    services_.log->Error(app::TransactionID(), "ListenUDP", "%s%s", socket.error(),
                         IsAddressInUse(socket.error()) ? heldBy() : "");
    return socket;
  }
  if (auto enlarged = (*socket)->SetWriteBuffer(kWriteBufferBytes); !enlarged) {
    services_.log->Error(app::TransactionID(), "SetWriteBuffer", "%s", enlarged.error());
    (*socket)->Close();
    return Fail(enlarged.error());
  }
  return socket;
}

// Whoever holds the port takes the trays' polls meanwhile, so the entry names them: the owner
// of the socket that takes datagrams from any tray's address.
std::string Server::heldBy() const {
  const auto holder = options_.senders->OwnerOf(address_, {kLoopbackAddress, 0});
  if (!holder) {
    return fmt::Sprintf(" (held by a socket of unknown owner: %s)", holder.error().Text());
  }
  return fmt::Sprintf(" (held by uid %d)", *holder);
}

namespace {

// Waiting datagrams are read in rounds of up to this many before any is answered, and each
// source gets at most kPerSourceInRound answers a round. A tray waits for each reply, so a
// source with many requests at once is flooding; reading the flood off the socket quickly
// keeps the socket's queue from overflowing, which would drop the other trays' requests.
// The requests of a round share one save of the queue (see RequestRound).
constexpr std::size_t kRoundDatagrams = 64;
constexpr std::size_t kPerSourceInRound = 4;

struct Request {
  Endpoint source;
  std::string bytes;
};

// Keeps a datagram for the round unless it is cut (longer than any request) or its source
// has had its share of the round.
void Keep(std::vector<Request>& round, const Datagram& got, const std::vector<char>& buffer) {
  if (got.truncated) return;
  const auto fromSource = std::count_if(
      round.begin(), round.end(), [&](const Request& kept) { return kept.source == got.source; });
  if (static_cast<std::size_t>(fromSource) >= kPerSourceInRound) return;
  round.push_back({got.source, std::string(buffer.data(), got.size)});
}

}  // namespace

Server::Next Server::serve(DatagramSocket& socket) {
  // The deadline is a wait from the start of each read, so one setting serves every read.
  if (auto set = socket.SetReadDeadline(options_.readDeadline); !set) {
    services_.log->Error(app::TransactionID(), "SetReadDeadline", "%s", set.error());
    return stopArrivedWithin(options_.retryWait) ? Next::kStop : Next::kListenAgain;
  }
  ReplyCache cache;
  RefusalLog refusals(services_.log);
  RequestRound answering(services_, cache, refusals, socket);
  std::vector<Request> round;
  while (!stop_.stop_requested()) {
    const auto got = socket.ReadFrom(buffer_);
    // The read deadline brings the summaries of a flood that ended without waiting for more.
    refusals.WriteSummaries(RefusalLog::Clock::now());
    if (!got && got.error().timeout) {
      services_.log->Trace(app::TransactionID(),
                           "ReadFrom - Timeout while reading buffer and the error is %s",
                           got.error().error);
      continue;
    }
    if (!got) {
      services_.log->Error(app::TransactionID(), "ReadFrom", "%s", got.error().error);
      return Next::kListenAgain;
    }
    round.clear();
    Keep(round, *got, buffer_);
    // A read error here shows again at the next blocking read, which reports it.
    for (std::size_t read = 1; read < kRoundDatagrams; ++read) {
      const auto more = socket.TryReadFrom(buffer_);
      if (!more) break;
      Keep(round, *more, buffer_);
    }
    for (const auto& request : round) answering.Apply(request.source, request.bytes);
    answering.Answer();
  }
  return Next::kStop;
}

bool Server::stopArrivedWithin(std::chrono::milliseconds wait) {
  return StopRequestedWithin(stop_, wait);
}

void ServerStart(std::shared_ptr<queue::MessageQueue> messageQueue,
                 std::shared_ptr<Chan<std::string>> inMessageChan, std::uint16_t portNumber,
                 syncflag::Flag& fl, log::LogPtr log,
                 const std::optional<config::AgentCoreConfig>& agentCoreConfig) {
  Server(std::move(messageQueue), std::move(inMessageChan), portNumber, fl, std::move(log),
         agentCoreConfig)
      .Run();
}

}  // namespace tellora::plugin::uiserver
