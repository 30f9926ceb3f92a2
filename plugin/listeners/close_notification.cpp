/*
 * Answers the request to close the open notification by queueing a "close" event and replying
 * straight away. "SENT" therefore means that the event is in the queue, not that a tray has acted
 * on it.
 */
#include "plugin/app/process_values.h"
#include "plugin/listeners/listeners.h"

namespace tellora::plugin::listeners {

CloseNotification::CloseNotification(log::LogPtr logger, std::shared_ptr<queue::MessageQueue> queue,
                                     config::ConfigPtr config)
    : logger_(std::move(logger)), queue_(std::move(queue)), config_(std::move(config)) {}

Result<protocol::Response> CloseNotification::Handle(const protocol::Request& request) {
  std::string txn = request.Headers.GetKeyValue(protocol::kRequestId);
  app::SetTransactionID(txn);
  logger_->Info(txn, "received closeNotification call request %v", request);
  if (auto queued = queue_->EnQueue(queue::NewEventWithTime("close"), nullptr); !queued) {
    logger_->Error(txn, "MessageEnQueueFailed", "Failed to EnQueue closeNotification message");
    // A full answer rather than a failed Result; the empty broker path and persist value leave
    // those headers out.
    return CreateResponseBody(queued.error().Text(), "", "", protocol::kStatusInternalServerError,
                              txn);
  }
  return CreateResponseBody("SENT", config_->BrokerPath.BrokerErrorsPath, "false",
                            protocol::kStatusOK, txn);
}

}  // namespace tellora::plugin::listeners
