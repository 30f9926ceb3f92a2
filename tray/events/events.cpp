/*
 * Turns each answer of the plugin into history rows, message boxes and control actions, on two
 * tasks. The poll task calls ProcessEvents, which applies new events in list order and puts
 * messages into held_. The message task loops in messageHandler: wait for a showable message, lock
 * the gate, take the message, show it. ShowMessage leaves the gate locked while its box is up; a
 * "close" event or the message's validity timer unlocks it.
 */
#include "tray/events/events.h"

#include <thread>

#include "common/chan/stop_wait.h"
#include "tray/common/transaction_id.h"
#include "tray/events/event_parameters.h"
#include "tray/language/translate.h"

namespace tellora::tray::events {

namespace {

// Messages and warnings are what the history lists.
bool IsListedMessage(const model::UIEvent& event) {
  if (event.Name != "message") return false;
  const std::string icon = Parameter(event, "icon");
  // An empty icon is not listed, although ShowMessage displays such a message with the icon
  // "message".
  return icon == "message" || icon == "warning";
}

}  // namespace

// The later initialisers read deps_, not the moved-from parameter; they rely on deps_ being
// declared first in the class, as UrgencyWindow already logs through it.
EventProcessor::EventProcessor(Dependencies deps)
    : deps_(std::move(deps)),
      held_(HeldMessages::Settings{
          .log = deps_.log,
          .interruption = deps_.interruption,
          .nowSeconds = deps_.nowSeconds,
          .urgencyWindow = UrgencyWindow(deps_.urgencyWindowMinutes),
          .showHeldCount = [this](int count) { deps_.window->SetHeldCount(count); }}),
      messageTask_([this](std::stop_token stop) { messageHandler(stop); }) {}

EventProcessor::~EventProcessor() {
  // The stop ends the message task's wait for a message or at the gate.
  messageTask_.request_stop();
  // The message task is the one that replaces timerTask_, so it must have ended before timerTask_
  // is touched here.
  if (messageTask_.joinable()) messageTask_.join();
  // Ends the wait the timer task is in; the join below would otherwise last until the timer runs
  // out.
  deps_.timer->StopGlobalTimer("TRANSACTION_ID");
  if (timerTask_.joinable()) timerTask_.join();
}

void EventProcessor::ProcessEvents(const std::vector<model::UIEvent>& list,
                                   const std::optional<model::UIEvent>& event,
                                   std::stop_source stop, PopoverChan& popoverCh,
                                   MenuChan& menuCh) {
  // The internal event goes first, so a "close" frees the gate before new messages of the same
  // answer come in.
  if (event) processEvent(*event, stop, popoverCh, menuCh);
  // Read and cleared in one step: a ForceUpdate that comes later counts for the next call.
  bool modified = forceUpdate_.exchange(false);
  std::map<std::int64_t, model::UIEvent> seenNow;
  std::vector<mainwindow::MessageListItem> history;
  for (const model::UIEvent& item : list) {
    const bool seen = currentEventList_.contains(item.Date);
    if (item.IsNew) processEvent(item, stop, popoverCh, menuCh);
    if (IsListedMessage(item)) {
      mainwindow::MessageListItem row;
      row.Text = Parameter(item, "text");
      row.Icon = Parameter(item, "icon");
      row.Date = item.Date;
      row.ID = Parameter(item, "id");
      row.RequiresReply = buildRequiresReply(item.Parameters);
      row.ReplyOptions = buildReplyOptions(item.Parameters);
      if (item.Replies) {
        if (auto reply = item.Replies->find(deps_.userName); reply != item.Replies->end()) {
          row.ReplyText = reply->second;
          row.ReplySent = reply->second != kReadReply;
        }
      }
      history.push_back(std::move(row));
      // Presence in the previous answer is what is compared, by Date; a changed reply alone does
      // not set this.
      if (!seen) modified = true;
    }
    seenNow[item.Date] = item;
  }
  for (const auto& [date, old] : currentEventList_) {
    if (!seenNow.contains(date) && IsListedMessage(old)) modified = true;
  }
  if (modified) deps_.window->SetMessageList(std::move(history));
  // Replaced last, because both loops above compare against the previous answer.
  currentEventList_ = std::move(seenNow);
}

void EventProcessor::processEvent(const model::UIEvent& event, const std::stop_source& stop,
                                  PopoverChan& popoverCh, MenuChan& menuCh) {
  const std::string txn = GetTransactionID();
  // The pause applies to each event: three new ones take at least 3 seconds at the default of one.
  // A stop during it drops the event.
  if (StopRequestedWithin(stop.get_token(), deps_.processEventDelay)) return;
  deps_.log->Info(txn, "processEvent event %+v", event);
  if (event.Name == "message") {
    held_.Add(event, stop.get_token());
  } else if (event.Name == "restart") {
    deps_.restartApp();
  } else if (event.Name == "refreshConfig") {
    RefreshConfig(txn, stop, popoverCh, menuCh);
  } else if (event.Name == "close") {
    // Stopped before the gate opens: the other way round, the message task could arm the next
    // message's timer and have it cancelled here.
    deps_.timer->StopGlobalTimer(txn);
    deps_.gate->MessageBoxUnLock();
  }
}

void EventProcessor::RefreshConfig(const std::string& txn, const std::stop_source& stop,
                                   PopoverChan& popoverCh, MenuChan& menuCh) {
  Result<config::Configuration> loaded = deps_.loadConfiguration();
  if (!loaded) {
    deps_.log->Error(txn, "LoadConfigurationFailed", "error in loading refreshConfig event %+v",
                     loaded.error());
    // The hidden flag and the urgency window keep their old values on this path.
    deps_.statusItem->Quit(stop);
    return;
  }
  auto configuration = std::make_shared<const config::Configuration>(std::move(*loaded));
  if (configuration->HiddenMode) {
    deps_.log->Info(txn, "tellora policy disabled");
    deps_.window->SetHiddenMode(true);
  } else if (deps_.statusItem->HiddenMode()) {
    deps_.log->Info(txn, "tellora policy enabled, tellora tray getting restarted");
    deps_.restartApp();
  } else {
    deps_.log->Info(txn, "refresh tellora tray config : %+v", *configuration);
    deps_.statusItem->Refresh(configuration, stop, popoverCh, menuCh);
  }
  held_.SetUrgencyWindow(UrgencyWindow(configuration->UrgencyWindowMinutes));
  // Set last, because the branch above asks HiddenMode() for the previous state to tell a restart
  // from a refresh.
  deps_.statusItem->SetHiddenModeFlag(configuration->HiddenMode);
}

// The gate is taken before the message is chosen: the moment to interrupt may pass, or an
// urgent message come, while an earlier box is on screen.
void EventProcessor::messageHandler(const std::stop_token& stop) {
  while (held_.WaitForShowable(stop)) {
    if (!deps_.gate->MessageBoxLock(stop)) return;
    if (std::optional<model::UIEvent> event = held_.TakeShowable()) {
      ShowMessage(*event);
    } else {
      // No box is on screen to be closed, so the gate has to be released here.
      deps_.gate->MessageBoxUnLock();
    }
  }
}

// The gate is held.
void EventProcessor::ShowMessage(const model::UIEvent& event) {
  const std::string id = Parameter(event, "id");
  deps_.log->Info(id, "messageHandler event %+v", event);
  if (HasParameter(event, "ValidTo")) {
    // Not a number counts as 0: not expired, but its timer frees the gate at once.
    const std::optional<std::int64_t> validTo = ParseDecimal(Parameter(event, "ValidTo"));
    const std::int64_t now = deps_.nowSeconds();
    // An end equal to now still passes, with a timer of 0 seconds.
    if (validTo && *validTo < now) {
      deps_.gate->MessageBoxUnLock();  // expired: not shown
      return;
    }
    ArmTimer(id, std::chrono::seconds(validTo.value_or(0) - now));
  }
  const std::string icon = Parameter(event, "icon");
  const std::string title = Parameter(event, "title");
  deps_.window->MessageBoxShow(icon.empty() ? "message" : icon,
                               title.empty() ? language::Translate("Popup", "New Message") : title,
                               Parameter(event, "text"), buildRequiresReply(event.Parameters), id,
                               buildReplyOptions(event.Parameters));
}

// The timer waits on a task of its own. Arming a new one cancels the old wait, so the
// old task ends once the new one has armed; it is joined then.
void EventProcessor::ArmTimer(const std::string& id, std::chrono::seconds span) {
  // The task may outlive this call, so id and span are captured by value.
  std::jthread previous = std::exchange(timerTask_, std::jthread([this, id, span] {
                                          deps_.timer->SetGlobalTimer(id, span, [this]() -> Status {
                                            deps_.gate->MessageBoxUnLock();
                                            return {};
                                          });
                                        }));
}

std::chrono::seconds EventProcessor::UrgencyWindow(std::int64_t minutes) {
  // Both ends are allowed, and a value outside is replaced by the default, not clamped: -1 gives
  // 15 minutes, not 0.
  if (minutes >= 0 && minutes <= config::kMaxUrgencyWindowMinutes) {
    return std::chrono::minutes(minutes);
  }
  deps_.log->Error(GetTransactionID(), "UrgencyWindowInvalid",
                   "UrgencyWindowMinutes %d is not between 0 and %d; using %d", minutes,
                   config::kMaxUrgencyWindowMinutes, config::kDefaultUrgencyWindowMinutes);
  return kDefaultUrgencyWindow;
}

}  // namespace tellora::tray::events
