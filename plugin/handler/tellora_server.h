// The request server: the plugin's main loop. It makes sure the tray is
// installed and configured, then accepts the agent's connections one at a
// time, each carrying one request, routes the request by path to its
// listener, writes the response, and ends after a shutdown request. Only
// connections from root or the plugin's own user are served (agent_peer.h);
// others are closed unread and logged as "AgentPeerCheck". Every routed
// request but a shutdown also asks for the tray to be launched where it does
// not run; launches run on a task of their own and never hold a request.
//
// Thread-safety: Process runs on the main task and owns the server; the
// queues, the message queue, the flag, the wait group and the launch task it
// shares with other tasks are thread-safe themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/chan/chan.h"
#include "common/log/log.h"
#include "common/namedpipes/namedpipes.h"
#include "common/protocol/protocol.h"
#include "plugin/config/agent_core.h"
#include "plugin/config/config.h"
#include "plugin/deploy/deployment.h"
#include "plugin/handler/tray_launch_task.h"
#include "plugin/queue/message_queue.h"
#include "plugin/syncflag/flag.h"
#include "plugin/syncflag/wait_group.h"
#include "plugin/uiserver/uiserver.h"

namespace tellora::plugin::handler {

struct TelloraServer {
  config::ConfigPtr Cfg;  // as loaded at start: route paths never change
  log::LogPtr Logger;
  syncflag::Flag& Flag;
  syncflag::WaitGroup& GlobalWait;
  std::string PluginToAgentPipe;
  std::string AgentToPluginPipe;
  std::shared_ptr<Chan<syncflag::Token>> ReloadChan;   // room for one
  std::shared_ptr<Chan<std::string>> UIInMessageChan;  // room for 10000
  std::shared_ptr<queue::MessageQueue> MessageQueue;
  std::shared_ptr<deploy::Deployment> Deployment;  // the tray's deployment on this computer
  std::optional<config::AgentCoreConfig> AgentCoreConfig;
  std::uint16_t UIServerPort = uiserver::kPort;  // where the trays poll; 0 picks a free port
  // Launches the tray off the request path; the last member, so that it stops before what
  // it uses goes.
  TrayLaunchTask TrayLaunches{[this] { launchTrayNow(); }};

  // Serves until a shutdown request has been answered and every long-running
  // task has ended; returns the exit status of the process.
  int Process(namedpipes::Listener& listener);

  // Installs, configures or removes the tray at start.
  void CheckTelloraTray();
  // Runs `install`, then starts the tray or tells it to reload; `start` runs at most once.
  void installTelloraTrayWithFunc(bool forceStart,
                                  const std::function<Result<deploy::InstallResult>()>& install,
                                  const std::function<void()>& start);
  // Asks for the tray to be launched in the sessions of the logged-in users; returns at once.
  void startTelloraTray();
  // Queues a "refreshConfig" event for the trays.
  Status sendUICfgReloadEvent();

  // The agent-bound client: drains the reload and tray-inbound queues until
  // `stop` is requested, recording reply codes and forwarding every readable
  // batch of tray events to the agent, as read.
  void startClient(std::stop_token stop);
  // One request to the agent on a new connection; the body is dropped when
  // the agent can't be reached.
  void sendRequestToAgent(const std::string& body, const std::vector<std::string>& headers);

 private:
  // Launches the tray on the launch task, logging what failed.
  void launchTrayNow();
  int processLoop(namedpipes::Listener& listener);
  // True when the request was a shutdown and the process is to end.
  bool handleRequest(namedpipes::Connection& connection);
  void registerRoutes(protocol::Server& server);
  void refreshTrayConfig();
  void forwardTrayEvents(const std::string& batch);
  void sendErrorResponse(protocol::Server& server, protocol::ResponseStatus status,
                         std::optional<protocol::Response> response, const Error& error,
                         const std::string& transactionID);
};

}  // namespace tellora::plugin::handler
