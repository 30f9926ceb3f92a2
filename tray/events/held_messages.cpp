/*
 * Queues messages between the task that receives them and the task that shows them, and picks
 * which may go out while interruptions are held off. Add appends a message and wakes the message
 * task. WaitForShowable sleeps until something may be shown or the next message becomes urgent,
 * and TakeShowable then chooses afresh and removes it. Both sides wait on one condition variable;
 * woken_ tells the message task that its last look is out of date.
 */
#include "tray/events/held_messages.h"

#include <algorithm>

#include "tray/common/transaction_id.h"
#include "tray/events/event_parameters.h"

namespace tellora::tray::events {

namespace {

// The edge counts as urgent: an end at 1000 with a window of 900 seconds is urgent from 100 on. A
// message that has already expired is urgent too.
bool IsUrgent(const PendingMessage& message, std::int64_t now, std::chrono::seconds urgency) {
  return message.validTo && *message.validTo - urgency.count() <= now;
}

// A "ValidTo" that is not a number says nothing about urgency: such a message is held like one
// without an end.
std::optional<std::int64_t> ValidToOf(const model::UIEvent& event) {
  if (!HasParameter(event, "ValidTo")) return std::nullopt;
  return ParseDecimal(Parameter(event, "ValidTo"));
}

// The steady-clock moment `seconds` from now; far away when there is nothing to wait for.
std::chrono::steady_clock::time_point DeadlineIn(std::optional<std::int64_t> seconds) {
  if (!seconds) return std::chrono::steady_clock::time_point::max();
  return std::chrono::steady_clock::now() +
         std::chrono::seconds(std::max<std::int64_t>(0, *seconds));
}

}  // namespace

std::optional<std::size_t> ShowableIndex(const std::deque<PendingMessage>& pending,
                                         std::int64_t now, bool held,
                                         std::chrono::seconds urgency) {
  if (pending.empty()) return std::nullopt;
  if (!held) return 0;
  // Arrival order decides, not the nearest end, so an older urgent message goes before one that
  // ends sooner.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (IsUrgent(pending[i], now, urgency)) return i;
  }
  return std::nullopt;
}

std::optional<std::int64_t> NextUrgentAt(const std::deque<PendingMessage>& pending,
                                         std::chrono::seconds urgency) {
  std::optional<std::int64_t> first;
  for (const PendingMessage& message : pending) {
    if (!message.validTo) continue;
    const std::int64_t at = *message.validTo - urgency.count();
    if (!first || at < *first) first = at;
  }
  return first;
}

HeldMessages::HeldMessages(Settings settings) : settings_(std::move(settings)) {
  // The callback captures this, so the destructor replaces it with an empty one. The interruption
  // state must therefore outlive this object.
  if (settings_.interruption) settings_.interruption->Subscribe([this] { Wake(); });
}

HeldMessages::~HeldMessages() {
  if (settings_.interruption) settings_.interruption->Subscribe({});
}

bool HeldMessages::Add(model::UIEvent event, const std::stop_token& stop) {
  std::unique_lock lock(mu_);
  // The result is the condition's value, so a message is still queued after a stop request if
  // there is room.
  if (!changed_.wait(lock, stop, [&] { return pending_.size() < settings_.capacity; })) {
    return false;
  }
  // Read before the next line moves the event away.
  std::optional<std::int64_t> validTo = ValidToOf(event);
  pending_.push_back(PendingMessage{.event = std::move(event), .validTo = validTo});
  woken_ = true;
  changed_.notify_all();
  return true;
}

// The interruption state is asked without mu_ held: it calls Wake under its own lock, so
// asking it under mu_ could dead-lock. A change that comes in between sets woken_, and the
// loop looks again.
bool HeldMessages::WaitForShowable(const std::stop_token& stop) {
  std::unique_lock lock(mu_);
  while (!stop.stop_requested()) {
    woken_ = false;
    lock.unlock();
    const std::optional<std::string> reason = HoldReasonNow();
    const std::int64_t now = settings_.nowSeconds();
    lock.lock();
    // The reason was read without the lock and may be stale by now, so nothing is logged, counted
    // or shown from it.
    if (woken_) continue;
    if (reason) LogHolds(*reason, now);
    if (!reason && wasHeld_) LogRelease();
    wasHeld_ = reason.has_value();
    const int held = reason ? static_cast<int>(pending_.size()) : 0;
    if (held != shownCount_) {
      // Stored before the lock is dropped for the callback. The pass started by continue then
      // finds the count equal and goes on to the choice below.
      shownCount_ = held;
      lock.unlock();
      settings_.showHeldCount(held);
      lock.lock();
      continue;
    }
    if (ShowableIndex(pending_, now, reason.has_value(), settings_.urgencyWindow)) return true;
    std::optional<std::int64_t> urgentIn;
    if (std::optional<std::int64_t> at = NextUrgentAt(pending_, settings_.urgencyWindow)) {
      urgentIn = *at - now;
    }
    // A timeout needs no special case: the next pass reads the clock again and finds the message
    // urgent.
    changed_.wait_until(lock, stop, DeadlineIn(urgentIn), [&] { return woken_; });
  }
  return false;
}

std::optional<model::UIEvent> HeldMessages::TakeShowable() {
  const std::optional<std::string> reason = HoldReasonNow();
  const std::int64_t now = settings_.nowSeconds();
  std::lock_guard lock(mu_);
  const std::optional<std::size_t> index =
      ShowableIndex(pending_, now, reason.has_value(), settings_.urgencyWindow);
  if (!index) return std::nullopt;
  model::UIEvent event = std::move(pending_[*index].event);
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(*index));
  // A message chosen while a reason to hold exists can only be an urgent one.
  if (reason) {
    const std::string id = Parameter(event, "id");
    settings_.log->Info(id, "message %s ends within the urgency window: shown despite %s", id,
                        *reason);
  }
  changed_.notify_all();  // room for a waiting Add
  return event;
}

void HeldMessages::SetUrgencyWindow(std::chrono::seconds window) {
  {
    std::lock_guard lock(mu_);
    settings_.urgencyWindow = window;
    // Makes the message task work out its deadline again, as a wider window can make a held
    // message urgent at once.
    woken_ = true;
  }
  changed_.notify_all();
}

std::optional<std::string> HeldMessages::HoldReasonNow() const {
  if (!settings_.interruption) return std::nullopt;
  return settings_.interruption->HoldReason();
}

void HeldMessages::LogHolds(const std::string& reason, std::int64_t now) {
  for (PendingMessage& message : pending_) {
    // Urgent messages are skipped because they are about to be shown, not held.
    if (message.holdLogged || IsUrgent(message, now, settings_.urgencyWindow)) continue;
    message.holdLogged = true;
    const std::string id = Parameter(message.event, "id");
    settings_.log->Info(id, "holding message %s: %s", id, reason);
  }
}

void HeldMessages::LogRelease() {
  const auto held = std::count_if(pending_.begin(), pending_.end(),
                                  [](const PendingMessage& m) { return m.holdLogged; });
  if (held == 0) return;
  settings_.log->Info(GetTransactionID(), "pop-ups may interrupt again; held messages to show: %d",
                      held);
  // Cleared so that a later hold is logged again for messages still waiting.
  for (PendingMessage& message : pending_) message.holdLogged = false;
}

// Takes mu_ itself, so it must not be called with mu_ held.
void HeldMessages::Wake() {
  {
    std::lock_guard lock(mu_);
    woken_ = true;
  }
  changed_.notify_all();
}

}  // namespace tellora::tray::events
