/*
 * Handles a shutdown request: uninstalls the tray if the reason asks for it, raises the shared
 * stop flag and saves the queue. A count in the shared wait group spans all of these steps.
 */
#include "plugin/app/process_values.h"
#include "plugin/listeners/listeners.h"

namespace tellora::plugin::listeners {

namespace {
constexpr std::string_view kUninstallReason = "Agent-Uninstall";
}  // namespace

Shutdown::Shutdown(log::LogPtr logger, syncflag::Flag& flag, syncflag::WaitGroup& globalWait,
                   std::shared_ptr<queue::MessageQueue> queue,
                   std::shared_ptr<deploy::Deployment> deployment)
    : logger_(std::move(logger)),
      flag_(flag),
      globalWait_(globalWait),
      queue_(std::move(queue)),
      deployment_(std::move(deployment)) {}

Result<protocol::Response> Shutdown::Handle(const protocol::Request& request) {
  logger_->Info(app::TransactionID(), "Received shutdown call, waiting for graceful shutdown");
  syncflag::WaitGroupCount handling(globalWait_);
  std::string reason = request.Headers.GetKeyValue(protocol::kShutdownReason);
  if (!reason.empty()) {
    logger_->Info(app::TransactionID(), "shutdown reason: %v", reason);
    // A substring match, so a longer reason that contains the marker also triggers the uninstall.
    if (reason.find(kUninstallReason) != std::string::npos) {
      // Its outcome does not change the answer: the agent is going away regardless.
      (void)deployment_->UnInstallTelloraTray(*logger_);
    }
  }
  // Whoever watches the flag may begin stopping while the save below still runs; the count held by
  // `handling` covers that time.
  flag_.Set();
  queue_->Save();
  return CreateResponseBody("STOP NOW", "", "", protocol::kStatusOK, "");
}

}  // namespace tellora::plugin::listeners
