/*
 * Settles the user's name first, then in each round drains the outgoing queue, sends one request
 * and handles the outcome. An answer's values are stored before the event callback runs, so the
 * callback sees the values that came with its events. A round ends in a pause that a stop request
 * cuts short, except after a timeout.
 */
#include "tray/network/poll_client.h"

#include <utility>

#include "common/chan/stop_wait.h"
#include "common/system/user.h"

namespace tellora::tray::network {

Result<std::string> CurrentUserName() {
  Result<sys::UserAccount> user = sys::CurrentUser();
  if (!user) return Fail(user.error());
  return user->Name;
}

// plugin_ is built from settings_, so settings_ must stay declared before it in the class.
PollClient::PollClient(OutEventsChan& outEvents, ReplyValues& values, log::LogPtr log,
                       UserNameSource userName, PollSettings settings)
    : out_events_(outEvents),
      values_(values),
      log_(std::move(log)),
      user_name_(std::move(userName)),
      settings_(std::move(settings)),
      plugin_(settings_.owners, settings_.user) {}

void PollClient::clientLoop(std::stop_source stop, PopoverChan& popoverCh, MenuChan& menuCh,
                            const ProcessEventsFunc& processEvents) {
  const std::stop_token stopped = stop.get_token();
  const std::optional<std::string> command = Command(stopped);
  if (!command) return;
  while (!stopped.stop_requested()) {
    const std::vector<model::UIEvent> batch = TakeOutEvents();
    Result<model::UIMessage> reply =
        udpSend(settings_.address, *command, batch, plugin_, log_, settings_.replyWait);
    if (reply) {
      stranger_.clear();
      const std::optional<model::UIEvent> internalEvent = Publish(*reply);
      processEvents(reply->Events, internalEvent, stop, popoverCh, menuCh);
    } else if (IsTimeout(reply.error())) {
      continue;  // the exchange has waited long enough already
    } else if (IsNotThePlugin(reply.error())) {
      ReportStranger(reply.error());
    } else {
      log_->Error(kTransactionID, "UdpSendFailed", "error in sending udp request %+v",
                  reply.error());
    }
    if (Pause(stopped)) return;
  }
}

// "/eventList/" and the login name; nullopt when a stop request came first.
std::optional<std::string> PollClient::Command(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    Result<std::string> user = user_name_();
    if (user) return "/eventList/" + *user;
    log_->Error(kTransactionID, "UserNameFailed", "error in determining the current user %+v",
                user.error());
    if (Pause(stop)) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<model::UIEvent> PollClient::TakeOutEvents() {
  std::vector<model::UIEvent> batch;
  // An empty queue gives an empty batch, and the poll still goes out to fetch events.
  while (std::optional<model::UIEvent> event = out_events_.TryReceive()) {
    batch.push_back(std::move(*event));
    // Logs the batch so far, not the one event: three queued events give entries of one, two and
    // three.
    log_->Info(kTransactionID, "outEvents %+v", batch);
  }
  return batch;
}

// Stores the answer's values; "refreshConfig" when the help-desk chat offer changes.
std::optional<model::UIEvent> PollClient::Publish(const model::UIMessage& reply) {
  values_.Store(reply.EndpointID, reply.HelpDeskChatAuth);
  const bool available = !reply.HelpDeskChatAuth.empty();
  // Compares presence, not the value: "" to "token" makes an event, "token" to "other" makes none,
  // though Store has kept the new value.
  if (available == values_.HelpDeskChat()) return std::nullopt;
  values_.SetHelpDeskChat(available);
  model::UIEvent refresh;
  refresh.Name = "refreshConfig";
  return refresh;
}

// Once per holder: the tray polls every second, and the log is no place for that many.
void PollClient::ReportStranger(const Error& error) {
  // The text names the uid, so a new holder counts as a new refusal. clientLoop empties stranger_
  // on an answer, which lets the same holder be logged again.
  if (error.Text() == stranger_) return;
  stranger_ = error.Text();
  log_->Error(
      kTransactionID, "NotThePlugin",
      "another user holds the plugin's address; no polls go there, no answers are taken: %v",
      error);
}

// True when a stop was requested meanwhile.
bool PollClient::Pause(const std::stop_token& stop) {
  return StopRequestedWithin(stop, settings_.pause);
}

}  // namespace tellora::tray::network
