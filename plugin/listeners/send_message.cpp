/*
 * Decodes a request body into a message and either queues it as a "message" event or, when its
 * icon is the delete marker, removes the queued message with that ID. Handle checks and decodes
 * the body, then Deliver acts on the queue and builds the answer. Failures come back as responses
 * with an internal server error status, not as a failed Result.
 */
#include "common/json/decode.h"
#include "plugin/app/process_values.h"
#include "plugin/listeners/listeners.h"

namespace tellora::plugin::listeners {

namespace {
constexpr const char* kDeleteIcon = "_DELETE_";
}  // namespace

std::map<std::string, std::string> BuildMessageParameters(const model::BaseUIMessage& message) {
  std::map<std::string, std::string> parameters = {
      {"text", message.Message}, {"title", message.Title}, {"icon", message.Icon}};
  // Replies and deletions find a message by its "id" parameter, so one without an ID gets neither
  // that nor the reply settings.
  if (message.MessageID.empty()) return parameters;
  parameters["id"] = message.MessageID;
  parameters["requiresReply"] = message.RequiresReply ? "true" : "false";
  if (!message.ReplyOptions.empty()) {
    // A separator between every two options, so that empty answers keep their places.
    std::string joined = message.ReplyOptions.front();
    // The options "Yes", "" and "No" become "Yes~~No". Both front() above and begin() + 1 here
    // rely on the list not being empty.
    for (auto option = message.ReplyOptions.begin() + 1; option != message.ReplyOptions.end();
         ++option) {
      joined += "~" + *option;
    }
    parameters["replyOptions2"] = joined;
  }
  return parameters;
}

SendMessage::SendMessage(std::shared_ptr<queue::MessageQueue> queue, log::LogPtr logger,
                         config::ConfigPtr config)
    : queue_(std::move(queue)), logger_(std::move(logger)), config_(std::move(config)) {}

Result<protocol::Response> SendMessage::Handle(const protocol::Request& request) {
  std::string txn = request.Headers.GetKeyValue(protocol::kRequestId);
  // The queue logs under app::TransactionID() instead of taking an ID as argument, so the ID is
  // stored before any work starts.
  app::SetTransactionID(txn);
  logger_->Info(txn, "received sendMessage call request %v", request);
  if (!request.Body) {
    logger_->Info(txn, "request body is nill");
    return CreateResponseBody("nil body", "", "", protocol::kStatusInternalServerError, txn);
  }
  model::BaseUIMessage message;
  // A message is one JSON value: text after it means the sender and we disagree on the body.
  if (auto decoded = json::DecodeWhole(*request.Body, message); !decoded) {
    logger_->Error(txn, "", "failed to Unmarshal");
    return CreateResponseBody(decoded.error().Text(), "", "", protocol::kStatusInternalServerError,
                              txn);
  }
  logger_->Info(txn, "message: %v", message);
  return Deliver(message, txn);
}

protocol::Response SendMessage::Deliver(const model::BaseUIMessage& message,
                                        const std::string& txn) {
  // A delete request has the shape of a message and only its MessageID is used. DeleteMessage
  // returns nothing, so the answer is "SENT" whether or not a message matched.
  if (message.Icon == kDeleteIcon) {
    logger_->Info(txn, "delete message received");
    queue_->DeleteMessage(message.MessageID);
  } else {
    auto parameters = BuildMessageParameters(message);
    logger_->Info(txn, "message received %v and parameters %v", message, parameters);
    model::UIEvent event;
    event.Name = "message";
    // Moved only now, because the log entry above still reads the parameters.
    event.Parameters = std::move(parameters);
    if (auto queued = queue_->EnQueue(std::move(event), &message); !queued) {
      logger_->Error(txn, "MessageEnQueueFailed", "Failed to EnQueue message");
      return CreateResponseBody(queued.error().Text(), config_->BrokerPath.BrokerErrorsPath,
                                "false", protocol::kStatusInternalServerError, txn);
    }
  }
  logger_->Info(txn, "send response after message delivery");
  return CreateResponseBody("SENT", "", "", protocol::kStatusOK, txn);
}

}  // namespace tellora::plugin::listeners
