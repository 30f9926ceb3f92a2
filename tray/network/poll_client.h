// The tray's poll task, its only link to the plugin. Each poll sends the events waiting in
// OutEvents with a list request for the current user (udp_send.h), keeps the answer's
// endpoint identity and help-desk chat value in ReplyValues, and hands the answer's events to
// event processing; then it pauses and polls again.
//
// Only a stop request ends the loop: found at the start of a poll, or arriving during the
// pause after one (the next poll would end at once anyway). A poll in progress is always
// finished first.
//
// The login name is determined once, at the start. If that fails the loop logs
// "UserNameFailed" and tries again after each pause, leaving OutEvents queued: a request
// under a wrong or empty name would fetch some other user's events.
//
// A poll goes only to the plugin's own socket (plugin_owner.h). While another user holds the
// plugin's address, polls are not sent (their events are lost, as with any failed poll) and
// answers are dropped; "NotThePlugin" is logged once, naming the holder's uid, and again only
// after the plugin has answered meanwhile or the holder changed.
//
// Thread-safety: clientLoop runs on one task; the object and everything it refers to must
// outlive it. OutEvents may be filled from any thread meanwhile.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "common/peer/udp_owners.h"
#include "model/tellora/ui_event.h"
#include "tray/common/queues.h"
#include "tray/common/reply_values.h"
#include "tray/network/plugin_owner.h"
#include "tray/network/udp_send.h"

namespace tellora::tray::network {

// Event processing: the answer's events (possibly none), an internal event made by the poll
// task or none, and the queues it passes on.
using ProcessEventsFunc = std::function<void(
    const std::vector<model::UIEvent>& events, const std::optional<model::UIEvent>& internalEvent,
    std::stop_source stop, PopoverChan& popoverCh, MenuChan& menuCh)>;

using UserNameSource = std::function<Result<std::string>()>;

// The login name of the process's effective user.
Result<std::string> CurrentUserName();

struct PollSettings {
  std::string address{kPluginAddress};
  std::chrono::milliseconds pause{1000};  // between polls, and after a failed one
  std::chrono::milliseconds replyWait = kReplyWait;
  // Who owns the socket at the address, and this tray's user, who may own it besides root.
  std::shared_ptr<peer::UdpOwners> owners = peer::SystemUdpOwners();
  uid_t user = ::geteuid();
};

class PollClient {
 public:
  PollClient(OutEventsChan& outEvents, ReplyValues& values, log::LogPtr log,
             UserNameSource userName = CurrentUserName, PollSettings settings = {});

  // Polls until a stop is requested through `stop`. processEvents runs on this task, so no request
  // goes out before the previous answer has been processed. When an answer's help-desk chat value
  // appears or disappears, the call gets the internal event "refreshConfig".
  void clientLoop(std::stop_source stop, PopoverChan& popoverCh, MenuChan& menuCh,
                  const ProcessEventsFunc& processEvents);

 private:
  std::optional<std::string> Command(const std::stop_token& stop);
  std::vector<model::UIEvent> TakeOutEvents();
  std::optional<model::UIEvent> Publish(const model::UIMessage& reply);
  bool Pause(const std::stop_token& stop);
  void ReportStranger(const Error& error);

  OutEventsChan& out_events_;
  ReplyValues& values_;
  log::LogPtr log_;
  UserNameSource user_name_;
  PollSettings settings_;
  PluginOwnerCheck plugin_;
  std::string stranger_;  // the refusal logged last; empty once the plugin answered since
};

}  // namespace tellora::tray::network
