/*
 * Brings the plugin up step by step and then serves requests: positions, configuration, logger
 * socket, listening socket, tray scheduler, message queue, server. A failed configuration load
 * returns status 1 and a failed listening socket status 2, while a failed logger socket returns an
 * error. Cleanup rests on destructors, which run in reverse order of declaration on whichever path
 * returns, so the order of the locals in ExecuteMain matters.
 */
#include "plugin/src/main_action.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "common/chan/chan.h"
#include "common/clar/service_init.h"
#include "common/namedpipes/namedpipes.h"
#include "common/system/signal_watcher.h"
#include "plugin/app/process_values.h"
#include "plugin/config/agent_core.h"
#include "plugin/config/config.h"
#include "plugin/deploy/platform/system_deployment.h"
#include "plugin/handler/tellora_server.h"
#include "plugin/queue/message_queue.h"
#include "plugin/scheduler/scheduler.h"
#include "plugin/src/agent_pipe.h"
#include "plugin/src/positions.h"
#include "plugin/syncflag/flag.h"
#include "plugin/syncflag/wait_group.h"

namespace tellora::plugin {

namespace {

using std::chrono::minutes;

constexpr int kConfigLoadFailedStatus = 1;
constexpr std::size_t kReloadRoom = 1;
constexpr std::size_t kTrayInboundRoom = 10000;
constexpr const char* kMessageQueueFile = "telloraMq.json";

// Sets the flag and waits for the long-running tasks, whatever way the action ends.
class FinalStep {
 public:
  FinalStep(syncflag::Flag& flag, syncflag::WaitGroup& wait) : flag_(flag), wait_(wait) {}
  // The flag is set before the wait because it is what tells the tasks to end; the other way
  // round, the wait could last for good.
  ~FinalStep() {
    flag_.Set();
    wait_.Wait();
  }

 private:
  // Both refer to locals of ExecuteMain that are declared before this object and so outlive it.
  syncflag::Flag& flag_;
  syncflag::WaitGroup& wait_;
};

// The logger socket carries no data: holding it open tells the agent we live.
class LoggerConnection {
 public:
  LoggerConnection(namedpipes::Connection connection, std::string name, log::LogPtr logger)
      : connection_(std::move(connection)), name_(std::move(name)), logger_(std::move(logger)) {}
  ~LoggerConnection() {
    // A destructor has no result to give back, so a failed close leaves a log entry and the exit
    // status stays as it was.
    if (auto closed = connection_.Close(); !closed) {
      logger_->Error(app::TransactionID(), "FailedToClosePipe",
                     "error occurred while closing pipe: %s with error: %s", name_,
                     closed.error().Text());
    }
  }

 private:
  namedpipes::Connection connection_;
  std::string name_;
  log::LogPtr logger_;
};

// Owns the listener while the server uses it through Get, and closes it when ExecuteMain ends. The
// reference from Get is valid only as long as this object.
class ListeningSocket {
 public:
  ListeningSocket(namedpipes::Listener listener, std::string name, log::LogPtr logger)
      : listener_(std::move(listener)), name_(std::move(name)), logger_(std::move(logger)) {}
  ~ListeningSocket() {
    if (auto closed = listener_.Close(); !closed) {
      logger_->Error(app::TransactionID(), closed.error().Text(), "Error while closing pipe: %s",
                     name_);
    }
  }
  namedpipes::Listener& Get() { return listener_; }

 private:
  namedpipes::Listener listener_;
  std::string name_;
  log::LogPtr logger_;
};

}  // namespace

Result<int> ExecuteMain(const std::vector<std::string>& args, const log::LogPtr& logger) {
  syncflag::WaitGroup globalWait;
  syncflag::Flag flag;
  // Declared after the flag and the group, which it uses, and before the rest. Its destructor
  // therefore runs on each return below, once the server, the scheduler and the sockets have been
  // cleaned up.
  FinalStep finalStep(flag, globalWait);
  // An interrupt stops the long-running tasks; the request server goes on answering.
  sys::SignalWatcher interrupts(SIGINT, [&flag] { flag.Set(); });

  app::ProcessValues& values = app::Values();
  // Comes before the steps below because they take the configuration path and the socket names
  // from these values.
  TakePositions(args, values);
  auto& serviceInit = clar::ServiceInit::Instance();
  serviceInit.SetupOsArgs(values.ConfigFile, values.LogFile, args, 1, 2);
  logger->Info(app::TransactionID(), "executeMain");

  auto pluginConfig = config::LoadConfig(serviceInit.GetConfigPath(), logger, app::TransactionID());
  if (!pluginConfig) {
    logger->Error(app::TransactionID(), "ConfigLoadFailed", "failed to load config with error: %v",
                  pluginConfig.error());
    // Returned as a status and not as an error, so that main exits with 1; an error would make it
    // exit with 0.
    return kConfigLoadFailedStatus;
  }

  auto loggerSocket = namedpipes::DialPipe(values.LoggerPipe, minutes(1));
  // As an error this makes main log AppInitFailed and exit with status 0.
  if (!loggerSocket) return Fail(loggerSocket.error());
  // Kept in a local so that the connection stays open until the return. It is declared before the
  // listening socket and so closes after it.
  LoggerConnection loggerConnection(std::move(*loggerSocket), values.LoggerPipe, logger);

  auto listener = ConnectAgentToPluginPipe(**pluginConfig, values, *logger);
  if (!listener) {
    std::fprintf(stderr, "%s\n", listener.error().Text().c_str());
    return kAgentPipeFailedStatus;
  }
  ListeningSocket listening(std::move(*listener), values.AgentToPluginPipe, logger);
  logger->Info(app::TransactionID(), "executeMainPipe");

  // Shared by the periodic check and the server, so both start the tray through the same object.
  std::shared_ptr<deploy::Deployment> deployment =
      deploy::SystemDeployment(config::SafeConfig, args.empty() ? "" : args[0], logger);

  // Stays empty when the configuration turns the scheduler off. Otherwise it runs beside the
  // server, and its destructor, after Process has returned, stops the timer and waits for runs in
  // progress.
  std::optional<scheduler::Scheduler> periodicTrayCheck;
  if ((*pluginConfig)->Scheduler.Enable) {
    periodicTrayCheck.emplace(logger, *pluginConfig, deployment);
    periodicTrayCheck->Start();
  }

  const auto& tray = (*pluginConfig)->TelloraTray;
  auto messageQueue = queue::MessageQueue::CreateMessageQueue(
      tray.MessageQueueExpirationTime, tray.MessageQueueSize, queue::DefaultTimeSource(),
      kMessageQueueFile, log::Get());
  logger->Info(app::TransactionID(), "Tray message %v", *messageQueue);

  handler::TelloraServer server{
      .Cfg = *pluginConfig,
      .Logger = logger,
      .Flag = flag,
      .GlobalWait = globalWait,
      .PluginToAgentPipe = values.PluginToAgentPipe,
      .AgentToPluginPipe = values.AgentToPluginPipe,
      .ReloadChan = std::make_shared<Chan<syncflag::Token>>(kReloadRoom),
      .UIInMessageChan = std::make_shared<Chan<std::string>>(kTrayInboundRoom),
      .MessageQueue = messageQueue,
      .Deployment = deployment,
      .AgentCoreConfig =
          config::ReadAgentCoreConfig(args.empty() ? "" : args[0], logger, app::TransactionID()),
  };
  // Serves until the process is told to stop, and its result becomes the exit status. The cleanup
  // of the locals above begins only after it returns.
  return server.Process(listening.Get());
}

}  // namespace tellora::plugin
