/*
 * Brings the tray in line with its configuration file at start: it lets the deployment create the
 * file, installs the tray, and then chooses between a launch, a refresh and removal from autorun.
 * Launches are handed to TrayLaunches, whose thread calls launchTrayNow; refreshes go through the
 * message queue.
 */
#include "plugin/app/process_values.h"
#include "plugin/handler/tellora_server.h"

namespace tellora::plugin::handler {

void TelloraServer::CheckTelloraTray() {
  // Must be read before CreateTrayConfig, which can change the answer: missing before and present
  // after forces a start, the reverse ends autorun.
  bool existsBefore = Deployment->TrayConfigExists();
  (void)Deployment->CreateTrayConfig();  // its failure is logged where it happens
  bool existsAfter = Deployment->TrayConfigExists();
  Logger->Info(app::TransactionID(), "tellora tray existsBefore %v , existsAfter %v", existsBefore,
               existsAfter);
  installTelloraTrayWithFunc(
      !existsBefore && existsAfter, [this] { return Deployment->InstallTelloraTray(); },
      [this] { startTelloraTray(); });
  // Reached even when the installation failed, as that is only logged.
  if (existsBefore && !existsAfter) {
    Logger->Info(app::TransactionID(), "removing tellora tray from autorun");
    Deployment->RemoveFromAutorun(*Logger);
  }
}

void TelloraServer::installTelloraTrayWithFunc(
    bool forceStart, const std::function<Result<deploy::InstallResult>()>& install,
    const std::function<void()>& start) {
  auto installed = install();
  Logger->Info(app::TransactionID(), "checking tellora tray installation status");
  if (!installed) {
    Logger->Error(app::TransactionID(), "InstallTelloraTrayFailure",
                  "failed to install tellora tray %+v", installed.error());
    return;
  }
  // A current tray gets a refresh, and a start only if forced. Otherwise the start happens here or
  // in the last step, depending on forceStart, but not in both.
  if (*installed == deploy::InstallResult::kCurrent) {
    (void)sendUICfgReloadEvent();  // a failure is logged by the queue
  } else if (!forceStart) {
    start();
  }
  if (forceStart) start();
}

void TelloraServer::startTelloraTray() { TrayLaunches.Request(); }

void TelloraServer::launchTrayNow() {
  Logger->Debug(app::TransactionID(), "startTelloraTray:: starting tellora tray");
  for (const auto& error : Deployment->StartTelloraTray()) {
    Logger->Error(app::TransactionID(), "StartTelloraTrayFailure",
                  "failed to start tellora tray %+v", error);
  }
}

Status TelloraServer::sendUICfgReloadEvent() {
  Logger->Info(app::TransactionID(), "sending refresh config event to tellora tray");
  return MessageQueue->EnQueue(queue::NewEventWithTime("refreshConfig"), nullptr);
}

}  // namespace tellora::plugin::handler
