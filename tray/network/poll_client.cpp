#include "tray/network/poll_client.h"

#include <thread>
#include <utility>

#include "common/system/user.h"

namespace tellora::tray::network {

Result<std::string> CurrentUserName() {
  Result<sys::UserAccount> user = sys::CurrentUser();
  if (!user) return Fail(user.error());
  return user->Name;
}

PollClient::PollClient(OutEventsChan& outEvents, ReplyValues& values, log::LogPtr log,
                       UserNameSource userName, PollSettings settings)
    : out_events_(outEvents),
      values_(values),
      log_(std::move(log)),
      user_name_(std::move(userName)),
      settings_(std::move(settings)) {}

void PollClient::clientLoop(StopChan& stop, PopoverChan& popoverCh, MenuChan& menuCh,
                            const ProcessEventsFunc& processEvents) {
  const std::optional<std::string> command = Command(stop);
  if (!command) return;
  while (!stop.TryReceive().has_value()) {
    const std::vector<model::UIEvent> batch = TakeOutEvents();
    Result<model::UIMessage> reply =
        udpSend(settings_.address, *command, batch, log_, settings_.replyWait);
    if (reply) {
      const std::optional<model::UIEvent> internalEvent = Publish(*reply);
      processEvents(reply->Events, internalEvent, stop, popoverCh, menuCh);
    } else if (IsTimeout(reply.error())) {
      continue;  // the exchange has waited long enough already
    } else {
      log_->Error(kTransactionID, "UdpSendFailed", "error in sending udp request %+v",
                  reply.error());
    }
    if (Pause(stop)) return;
  }
}

// "/eventList/" and the login name; nullopt when a stop value came first.
std::optional<std::string> PollClient::Command(StopChan& stop) {
  while (!stop.TryReceive().has_value()) {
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
  while (std::optional<model::UIEvent> event = out_events_.TryReceive()) {
    batch.push_back(std::move(*event));
    log_->Info(kTransactionID, "outEvents %+v", batch);
  }
  return batch;
}

// Stores the answer's values; "refreshConfig" when the help-desk chat offer changes.
std::optional<model::UIEvent> PollClient::Publish(const model::UIMessage& reply) {
  values_.Store(reply.EndpointID, reply.HelpDeskChatAuth);
  const bool available = !reply.HelpDeskChatAuth.empty();
  if (available == values_.HelpDeskChat()) return std::nullopt;
  values_.SetHelpDeskChat(available);
  model::UIEvent refresh;
  refresh.Name = "refreshConfig";
  return refresh;
}

// True when a stop value arrived meanwhile. A closed stop queue can't interrupt the pause.
bool PollClient::Pause(StopChan& stop) {
  const auto until = std::chrono::steady_clock::now() + settings_.pause;
  if (stop.ReceiveUntil(until).has_value()) return true;
  std::this_thread::sleep_until(until);
  return false;
}

}  // namespace tellora::tray::network
