// New messages on their way to the screen. The message task takes them one at a time, in the
// order they came, while the desktop lets a pop-up interrupt the user. While it does not, they
// are held: they wait, and the status item shows how many. A held message whose validity ends
// within the urgency window is shown anyway, since holding it longer would mean it is never seen.
//
// Thread-safety: Add belongs to the poll task, WaitForShowable and TakeShowable to the message
// task; SetUrgencyWindow may be called from any thread, and the interruption state calls back
// from its own. mu_ guards every field below it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "common/log/log.h"
#include "model/tellora/ui_event.h"
#include "tray/config/configuration.h"
#include "tray/quiet/interruption_state.h"

namespace tellora::tray::events {

inline constexpr std::chrono::seconds kDefaultUrgencyWindow =
    std::chrono::minutes(config::kDefaultUrgencyWindowMinutes);

// A message waiting for the screen.
struct PendingMessage {
  model::UIEvent event;
  std::optional<std::int64_t> validTo;  // end of validity, seconds since 1970, when it has one
  bool holdLogged = false;              // "holding message" was logged for it
};

// Which of `pending` (in arrival order) may be shown at `now`: the first one when nothing holds
// them, else the first whose validity ends within `urgency` of now; nullopt when none may.
std::optional<std::size_t> ShowableIndex(const std::deque<PendingMessage>& pending,
                                         std::int64_t now, bool held, std::chrono::seconds urgency);

// The moment, in seconds since 1970, when the first of `pending` becomes urgent; nullopt when
// none ever will (none has an end of validity).
std::optional<std::int64_t> NextUrgentAt(const std::deque<PendingMessage>& pending,
                                         std::chrono::seconds urgency);

class HeldMessages {
 public:
  struct Settings {
    log::LogPtr log;
    quiet::InterruptionState* interruption = nullptr;  // none: nothing is ever held
    std::function<std::int64_t()> nowSeconds;          // seconds since 1970
    std::chrono::seconds urgencyWindow = kDefaultUrgencyWindow;
    // Called on the message task with the number of held messages each time it changes.
    std::function<void(int count)> showHeldCount;
    std::size_t capacity = 10000;  // Add waits while this many messages wait
  };

  explicit HeldMessages(Settings settings);
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // Queues a new message; waits while the queue is full. False when `stop` ended that wait.
  bool Add(model::UIEvent event, const std::stop_token& stop);

  // Waits until a message may be shown now; false once `stop` is requested.
  bool WaitForShowable(const std::stop_token& stop);

  // The message to show now, decided again at this moment (the moment may have passed while
  // the caller waited for the screen); nullopt when none may be shown.
  std::optional<model::UIEvent> TakeShowable();

  void SetUrgencyWindow(std::chrono::seconds window);

 private:
  std::optional<std::string> HoldReasonNow() const;
  void LogHolds(const std::string& reason, std::int64_t now);  // requires mu_
  void LogRelease();                                           // requires mu_
  void Wake();

  Settings settings_;
  std::mutex mu_;
  std::condition_variable_any changed_;
  std::deque<PendingMessage> pending_;
  bool woken_ = false;
  bool wasHeld_ = false;
  int shownCount_ = 0;  // the held count the status item shows
};

}  // namespace tellora::tray::events
