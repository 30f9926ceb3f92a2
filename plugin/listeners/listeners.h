// The four requests the agent can make of the plugin, one listener each:
// send a message to the users (or delete one), close the open notification,
// reload the configuration, shut down. Listeners are built anew for every
// connection and run on the main task, one request at a time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/chan/chan.h"
#include "common/log/log.h"
#include "common/protocol/protocol.h"
#include "plugin/config/config.h"
#include "plugin/deploy/deployment.h"
#include "plugin/queue/message_queue.h"
#include "plugin/syncflag/flag.h"
#include "plugin/syncflag/wait_group.h"

namespace tellora::plugin::listeners {

using ReloadQueue = std::shared_ptr<Chan<syncflag::Token>>;

// A listener response: "Content-Type" "text/json"; the broker path and the
// persist-data header only when not empty; "X-Request-Id" always.
protocol::Response CreateResponseBody(std::string outBytes, const std::string& brokerPath,
                                      const std::string& hdrPersistData,
                                      protocol::ResponseStatus status,
                                      const std::string& transactionID);

// What the tray gets of a message: "text", "title", "icon", and with a message
// id also "id", "requiresReply" and, when there are options, "replyOptions2"
// (the options joined with "~").
std::map<std::string, std::string> BuildMessageParameters(const model::BaseUIMessage& message);

class SendMessage {
 public:
  SendMessage(std::shared_ptr<queue::MessageQueue> queue, log::LogPtr logger,
              config::ConfigPtr config);
  // Never fails: every outcome is a response.
  Result<protocol::Response> Handle(const protocol::Request& request);

 private:
  protocol::Response Deliver(const model::BaseUIMessage& message, const std::string& txn);

  std::shared_ptr<queue::MessageQueue> queue_;
  log::LogPtr logger_;
  config::ConfigPtr config_;
};

class CloseNotification {
 public:
  CloseNotification(log::LogPtr logger, std::shared_ptr<queue::MessageQueue> queue,
                    config::ConfigPtr config);
  Result<protocol::Response> Handle(const protocol::Request& request);

 private:
  log::LogPtr logger_;
  std::shared_ptr<queue::MessageQueue> queue_;
  config::ConfigPtr config_;
};

class Reload {
 public:
  Reload(ReloadQueue reloadChan, log::LogPtr logger, config::ConfigPtr config);
  // Fails when the configuration can't be read again or the logger can't take it.
  Result<protocol::Response> Handle(const protocol::Request& request);

 private:
  Status UpdateLogger(const config::Config& fresh);

  ReloadQueue reloadChan_;
  log::LogPtr logger_;
  config::ConfigPtr config_;
};

// Sets the shutdown flag and saves the queue; for an uninstall ("Agent-Uninstall" in the
// reason) it removes the tray through `deployment` first.
class Shutdown {
 public:
  Shutdown(log::LogPtr logger, syncflag::Flag& flag, syncflag::WaitGroup& globalWait,
           std::shared_ptr<queue::MessageQueue> queue,
           std::shared_ptr<deploy::Deployment> deployment);
  Result<protocol::Response> Handle(const protocol::Request& request);

 private:
  log::LogPtr logger_;
  syncflag::Flag& flag_;
  syncflag::WaitGroup& globalWait_;
  std::shared_ptr<queue::MessageQueue> queue_;
  std::shared_ptr<deploy::Deployment> deployment_;
};

}  // namespace tellora::plugin::listeners
