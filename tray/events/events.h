// Event processing: turns each answer of the plugin (the full list of the user's
// events, each marked new or not) into effects. New messages go to the message task,
// which shows them one at a time behind the message-box gate; the history is rebuilt
// when the list changed or a refresh was forced; "close", "restart" and
// "refreshConfig" take effect.
//
// Thread-safety: ProcessEvents belongs to the poll task (one call at a time);
// ForceUpdate may be called from any thread; the message task is owned here and
// ends in the destructor.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "model/tellora/ui_event.h"
#include "tray/common/queues.h"
#include "tray/config/configuration.h"
#include "tray/mainwindow/message_list.h"

namespace tellora::tray::events {

// What event processing drives; production wires the tray's components in.
struct Dependencies {
  log::LogPtr log;
  std::string userName;  // the current login name, for the user's own reply codes
  // The window bridge.
  std::function<void(std::vector<mainwindow::MessageListItem>)> setMessageList;
  std::function<void(const std::string& iconName, const std::string& title, const std::string& text,
                     bool requiresReply, const std::string& messageid,
                     const std::vector<std::string>& replyOptions)>
      messageBoxShow;
  // The message-box gate.
  std::function<void()> messageBoxLock;
  std::function<void()> messageBoxUnLock;
  // The global timer: arm (waits until it fires or is cancelled) and stop.
  std::function<void(const std::string& id, std::chrono::seconds span,
                     std::function<Status()> callBack)>
      setGlobalTimer;
  std::function<void(const std::string& id)> stopGlobalTimer;
  // Configuration and the user-interface layer.
  std::function<Result<config::Configuration>()> loadConfiguration;
  std::function<bool()> hiddenMode;
  std::function<void(bool)> setHiddenModeFlag;
  std::function<void(bool)> setHiddenMode;  // shows or removes the status item
  std::function<void(std::shared_ptr<const config::Configuration>, StopChan&, PopoverChan&,
                     MenuChan&)>
      refresh;
  std::function<void(StopChan&)> quit;
  std::function<void(StopChan&)> restartApp;
  // Seconds since 1970, for the messages' end of validity.
  std::function<std::int64_t()> nowSeconds;
  // The pause before each new event takes effect.
  std::chrono::milliseconds processEventDelay = std::chrono::seconds(1);
};

class EventProcessor {
 public:
  explicit EventProcessor(Dependencies deps);
  // Ends the message task; a message waiting at the gate is dropped.
  ~EventProcessor();
  EventProcessor(const EventProcessor&) = delete;
  EventProcessor& operator=(const EventProcessor&) = delete;

  // One answer of the plugin, with the poll task's internal event if any.
  void ProcessEvents(const std::vector<model::UIEvent>& list,
                     const std::optional<model::UIEvent>& event, StopChan& stop,
                     PopoverChan& popoverCh, MenuChan& menuCh);
  // The next ProcessEvents rebuilds the history even if nothing changed.
  void ForceUpdate() { forceUpdate_.store(true); }

 private:
  void processEvent(const model::UIEvent& event, StopChan& stop, PopoverChan& popoverCh,
                    MenuChan& menuCh);
  void RefreshConfig(const std::string& txn, StopChan& stop, PopoverChan& popoverCh,
                     MenuChan& menuCh);
  void messageHandler();
  void ShowMessage(const model::UIEvent& event);
  void ArmTimer(const std::string& id, std::chrono::seconds span);

  Dependencies deps_;
  std::atomic<bool> forceUpdate_{true};
  std::atomic<bool> stopping_{false};
  std::map<std::int64_t, model::UIEvent> currentEventList_;  // owned by the poll task
  Chan<model::UIEvent> messageEventChan_{10000};
  std::jthread timerTask_;    // owned by the message task
  std::jthread messageTask_;  // last: starts once everything above exists
};

// "requiresReply" read as a truth value; absent or unrecognised gives false.
bool buildRequiresReply(const std::optional<model::TextMap>& parameters);
// "replyOptions2" split at "~", else "replyOptions" split at ","; empty pieces kept.
std::vector<std::string> buildReplyOptions(const std::optional<model::TextMap>& parameters);

}  // namespace tellora::tray::events
