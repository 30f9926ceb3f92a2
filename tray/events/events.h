// Event processing: turns each answer of the plugin (the full list of the user's
// events, each marked new or not) into effects. New messages go to the message task,
// which shows them one at a time behind the message-box gate, holding them while the
// desktop says the user must not be interrupted (held_messages.h); the history is rebuilt
// when the list changed or a refresh was forced; "close", "restart" and
// "refreshConfig" take effect.
//
// Thread-safety: ProcessEvents belongs to the poll task (one call at a time);
// ForceUpdate may be called from any thread; the message task is owned here and
// ends in the destructor, through its stop token.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "model/tellora/ui_event.h"
#include "tray/common/message_box_gate.h"
#include "tray/common/queues.h"
#include "tray/config/configuration.h"
#include "tray/events/held_messages.h"
#include "tray/mainwindow/message_display.h"
#include "tray/mainwindow/message_list.h"
#include "tray/quiet/interruption_state.h"
#include "tray/scheduler/global_timer.h"

namespace tellora::tray::events {

// The status item's layer as event processing drives it (ui::UserInterface is the one).
class StatusItem {
 public:
  virtual ~StatusItem() = default;
  // Whether the configuration last applied hid the status item.
  virtual bool HiddenMode() const = 0;
  virtual void SetHiddenModeFlag(bool hidden) = 0;
  // Applies a configuration: icon, tooltip, title and menu.
  virtual void Refresh(std::shared_ptr<const config::Configuration> configuration,
                       std::stop_source stop, PopoverChan& popoverCh, MenuChan& menuCh) = 0;
  // Ends the tray: requests `stop` and quits the window layer.
  virtual void Quit(std::stop_source stop) = 0;
};

// What event processing drives; the tray's wiring hands its components in. Every pointer
// must outlive the processor.
struct Dependencies {
  log::LogPtr log;
  std::string userName;  // the current login name, for the user's own reply codes
  mainwindow::MessageDisplay* window = nullptr;  // history and message boxes
  StatusItem* statusItem = nullptr;
  MessageBoxGate* gate = nullptr;            // one message box on screen at a time
  scheduler::MessageTimer* timer = nullptr;  // ends a shown box's validity
  std::function<Result<config::Configuration>()> loadConfiguration;
  std::function<void()> restartApp;  // starts a new copy of the tray and ends this one
  // Seconds since 1970, for the messages' end of validity.
  std::function<std::int64_t()> nowSeconds;
  // Whether pop-ups may appear now; none: they always may.
  quiet::InterruptionState* interruption = nullptr;
  // The configuration's urgency window, read again on "refreshConfig".
  std::int64_t urgencyWindowMinutes = config::kDefaultUrgencyWindowMinutes;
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
  // A stop requested on `stop` skips the events not yet taken in hand.
  void ProcessEvents(const std::vector<model::UIEvent>& list,
                     const std::optional<model::UIEvent>& event, std::stop_source stop,
                     PopoverChan& popoverCh, MenuChan& menuCh);
  // The next ProcessEvents rebuilds the history even if nothing changed.
  void ForceUpdate() { forceUpdate_.store(true); }

 private:
  void processEvent(const model::UIEvent& event, const std::stop_source& stop,
                    PopoverChan& popoverCh, MenuChan& menuCh);
  void RefreshConfig(const std::string& txn, const std::stop_source& stop, PopoverChan& popoverCh,
                     MenuChan& menuCh);
  void messageHandler(const std::stop_token& stop);
  void ShowMessage(const model::UIEvent& event);
  void ArmTimer(const std::string& id, std::chrono::seconds span);
  std::chrono::seconds UrgencyWindow(std::int64_t minutes);

  Dependencies deps_;
  std::atomic<bool> forceUpdate_{true};
  std::map<std::int64_t, model::UIEvent> currentEventList_;  // owned by the poll task
  HeldMessages held_;         // from the poll task to the message task
  std::jthread timerTask_;    // owned by the message task; ends when its timer is stopped
  std::jthread messageTask_;  // last: starts once everything above exists
};

// "requiresReply" read as a truth value; absent or unrecognised gives false.
bool buildRequiresReply(const std::optional<model::TextMap>& parameters);
// "replyOptions2" split at "~", else "replyOptions" split at ","; empty pieces kept.
std::vector<std::string> buildReplyOptions(const std::optional<model::TextMap>& parameters);

}  // namespace tellora::tray::events
