/*
 * Runs the plugin's serving side: it starts the client loop and the tray channel as background
 * tasks, then handles the agent's connections one after another on the calling thread. A
 * connection carries at most one request, which passes the peer check, is read and routed, and is
 * answered before the connection is closed. Flag and GlobalWait tie the parts together: the tasks
 * count themselves out of GlobalWait as they end, and the shutdown listener is given both. The
 * loop ends only once a shutdown was handled and that count has dropped to zero.
 */
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/protocol/http/server_http.h"
#include "common/protocol/streams.h"
#include "plugin/app/process_values.h"
#include "plugin/handler/agent_peer.h"
#include "plugin/handler/tellora_server.h"
#include "plugin/listeners/listeners.h"
#include "plugin/uiserver/refusal_log.h"

namespace tellora::plugin::handler {

namespace {

// The listening socket lives as long as the process, so accept failures are
// not expected; a short pause keeps a persistent one from spinning the CPU.
constexpr auto kPauseAfterAcceptFailure = std::chrono::milliseconds(100);

}  // namespace

// Returns 0, and only after a shutdown; failed accepts and failed requests are logged and the loop
// goes on.
int TelloraServer::Process(namedpipes::Listener& listener) {
  // Each task holds its count from before it starts, so a shutdown that comes
  // at once still waits for it; the flag's token reaches it whenever it starts.
  GlobalWait.Add();
  std::jthread client([this] {
    startClient(Flag.Token());
    GlobalWait.Done();
  });
  GlobalWait.Add();
  uiserver::Server trayChannel(MessageQueue, UIInMessageChan, UIServerPort, Flag, Logger,
                               AgentCoreConfig);
  // Declared after trayChannel, so on return this thread is joined before the channel it runs is
  // destroyed.
  std::jthread trays([this, &trayChannel] {
    trayChannel.Run();
    GlobalWait.Done();
  });
  CheckTelloraTray();
  return processLoop(listener);
}

int TelloraServer::processLoop(namedpipes::Listener& listener) {
  // Root passes the check in any case. A plugin running as uid 1000 thus serves uids 0 and 1000,
  // one running as root serves root alone.
  const uid_t pluginUid = ::geteuid();
  // Kept outside the loop so that it sees the refusals of all connections, not just of one.
  uiserver::RefusalLog refusals(Logger, {}, {kAgentPeerCheckCode, "connections"});
  for (;;) {
    auto connection = listener.Accept();
    if (!connection) {
      Logger->Error(app::TransactionID(), "AcceptingPipeFailed", "error while accepting pipe %+v",
                    connection.error());
      std::this_thread::sleep_for(kPauseAfterAcceptFailure);
      continue;
    }
    // Another user's request is neither read nor answered: the connection just ends.
    const auto now = uiserver::RefusalLog::Clock::now();
    if (auto allowed = CheckAgentPeer(connection->Peer(), pluginUid); !allowed) {
      refusals.Refused(allowed.error(), now);
      (void)connection->Close();
      continue;
    }
    refusals.WriteSummaries(now);
    // After a shutdown the process ends with the connection still open.
    if (handleRequest(*connection)) return 0;
    // A failed close costs only a log line; the next connection is accepted all the same.
    if (auto closed = connection->Close(); !closed) {
      Logger->Error(app::TransactionID(), "ClosingPipeFailed", "error while closing pipes %+v",
                    closed.error());
    }
  }
}

// Serves one request. True means that a shutdown was handled and the background tasks have ended;
// in all other cases, errors included, it returns false and the caller closes the connection and
// goes on.
bool TelloraServer::handleRequest(namedpipes::Connection& connection) {
  protocol::ConnectionReader reader(connection);
  protocol::ConnectionWriter writer(connection);
  protocol::http::serverHTTP server;
  server.SetReqRespStream(&reader, &writer);
  // The routes must be known before ReceiveRequest, because the request it returns already carries
  // its Route, or none when the path matched nothing.
  registerRoutes(server);

  const std::string txn = app::TransactionID();
  auto received = server.ReceiveRequest();
  if (!received) {
    Error error("ErrEventLogMsgListener " + received.error().Text());
    Logger->Error(txn, "", "request failed with error %v", error);
    sendErrorResponse(server, protocol::kStatusInternalServerError, std::nullopt, error, txn);
    return false;
  }
  if (!*received) return false;  // the agent closed without asking anything
  const protocol::Request& request = **received;
  Logger->Debug(txn, "Received new request %v", request);
  if (!request.Route) {
    Error error("ErrInvalidPluginPath");
    Logger->Error(txn, "", "route is nill error %v", error);
    sendErrorResponse(server, protocol::kStatusNotFound, std::nullopt, error, txn);
    return false;
  }

  // A tray for a shutdown would be started only to be stopped again.
  if (request.Path != Cfg->PluginPath.Shutdown) startTelloraTray();
  auto response = request.Route->Handle(request);
  // This covers a shutdown too: if its handler fails, the plugin does not wait or exit but keeps
  // serving.
  if (!response) {
    Logger->Error(app::TransactionID(), "", "failed to handle request with error %v",
                  response.error());
    sendErrorResponse(server, protocol::kStatusInternalServerError, std::nullopt, response.error(),
                      app::TransactionID());
    return false;
  }
  Logger->Info(app::TransactionID(), "routeHandle trx id: %s response: %v", response->TransactionID,
               *response);
  // A response that can't be sent is only logged, so a shutdown still goes through when the agent
  // has already hung up.
  if (auto sent = server.SendResponse(*response); !sent) {
    Logger->Error(app::TransactionID(), sent.error().Text(),
                  "error while sending response trx id: %s", response->TransactionID);
  }
  if (request.Path != Cfg->PluginPath.Shutdown) return false;
  // Comes after the response, so the agent has its answer while the tasks are still finishing. It
  // blocks until each Add in Process has been matched by its Done.
  GlobalWait.Wait();
  Logger->Info(app::TransactionID(), "plugin was shutdown os.Exit(0)");
  return true;
}

// Called for every connection, so the listeners are built anew and get the configuration that is
// current at that moment, while the paths come from Cfg. Each handler holds its listener by shared
// pointer, which keeps it alive after this function returns.
void TelloraServer::registerRoutes(protocol::Server& server) {
  auto logger = log::Get();
  auto current = config::SafeConfig.Get();
  auto shutdown =
      std::make_shared<listeners::Shutdown>(logger, Flag, GlobalWait, MessageQueue, Deployment);
  auto reload = std::make_shared<listeners::Reload>(ReloadChan, logger, current);
  auto send = std::make_shared<listeners::SendMessage>(MessageQueue, logger, current);
  auto close = std::make_shared<listeners::CloseNotification>(logger, MessageQueue, current);
  const auto& paths = Cfg->PluginPath;
  server.RegisterRoutes({
      {paths.Shutdown, [shutdown](const protocol::Request& r) { return shutdown->Handle(r); }},
      {paths.RefreshConfig, [reload](const protocol::Request& r) { return reload->Handle(r); }},
      {paths.SendMessage, [send](const protocol::Request& r) { return send->Handle(r); }},
      {paths.CloseNotification, [close](const protocol::Request& r) { return close->Handle(r); }},
  });
}

void TelloraServer::sendErrorResponse(protocol::Server& server, protocol::ResponseStatus status,
                                      std::optional<protocol::Response> response,
                                      const Error& error, const std::string& transactionID) {
  Logger->Error(transactionID, error.Text(), "error details");
  // Without a response to build on, the error goes into an empty one.
  if (!response) response.emplace();
  Logger->Error(transactionID, "", "response failure: status %d", status);
  response->SetError(status, &error);
  // If even this can't be sent there is nobody left to tell, so the failure ends in the log.
  if (auto sent = server.SendResponse(*response); !sent) {
    Logger->Error(transactionID, sent.error().Text(), "error while sending response");
  }
}

}  // namespace tellora::plugin::handler
