#include "tray/scheduler/global_timer.h"

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace tellora::tray::scheduler {

namespace {

using std::chrono::nanoseconds;
using std::chrono::steady_clock;

// A message far in the future must not wrap around into "fires at once".
nanoseconds SaturatingSum(nanoseconds a, nanoseconds b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a.count(), b.count(), &sum)) {
    return b.count() > 0 ? nanoseconds::max() : nanoseconds::min();
  }
  return nanoseconds(sum);
}

// nullopt: the span reaches past what the clock can express, so the timer never fires.
std::optional<steady_clock::time_point> DeadlineAfter(nanoseconds span) {
  const auto now = steady_clock::now();
  if (span <= nanoseconds::zero()) return now;
  if (span >= steady_clock::time_point::max() - now) return std::nullopt;
  return now + std::chrono::duration_cast<steady_clock::duration>(span);
}

}  // namespace

// One arming: the deadline's waiter parks on `changed` until the deadline passes or it is
// cancelled. Whichever of firing and cancelling comes first under `mu` wins.
struct GlobalTimer::Arming {
  std::mutex mu;
  std::condition_variable changed;
  bool cancelled = false;  // guarded by mu
  bool fired = false;      // guarded by mu

  // Ends the wait unless the timer has already fired.
  void Cancel() {
    {
      std::lock_guard lock(mu);
      if (fired) return;
      cancelled = true;
    }
    changed.notify_all();
  }

  // True when the deadline passed first, false when cancelled first.
  bool WaitFired(std::optional<steady_clock::time_point> deadline) {
    std::unique_lock lock(mu);
    const auto isCancelled = [this] { return cancelled; };
    if (deadline) {
      changed.wait_until(lock, *deadline, isCancelled);
    } else {
      changed.wait(lock, isCancelled);
    }
    fired = !cancelled;
    return fired;
  }
};

GlobalTimer::GlobalTimer(log::LogPtr logger, std::chrono::nanoseconds standardDelay)
    : logger_(std::move(logger)), standardDelay_(standardDelay) {}

void GlobalTimer::arm(std::string_view id, std::chrono::nanoseconds expirationDuration,
                      const Callback& callBack) {
  auto arming = std::make_shared<Arming>();
  std::optional<steady_clock::time_point> deadline;
  {
    std::lock_guard lock(mutex_);
    if (armed_) {
      logger_->Info(id, "Cancelling existing global timer Context");
      logger_->Info(id, "Stopping existing global timer before setting a new one");
      armed_->Cancel();
    }
    const nanoseconds span = SaturatingSum(expirationDuration, standardDelay_);
    logger_->Info(id, "Setting timer for expiration duration: %v", span);
    deadline = DeadlineAfter(span);
    armed_ = arming;
  }

  if (!arming->WaitFired(deadline)) {
    logger_->Info(id, "Timer cancelled");
    return;
  }
  logger_->Info(id, "Timer expired, calling callback function");
  if (!callBack) return;
  if (Status status = callBack(); !status) {
    logger_->Error(id, "GlobalTimerErr", "Error in callback: %v", status.error());
  }
}

void GlobalTimer::StopGlobalTimer(std::string_view id) {
  std::lock_guard lock(mutex_);
  if (!armed_) return;
  logger_->Info(id, "Stopping global timer");
  logger_->Info(id, "Cancelling global timer context");
  armed_->Cancel();
  armed_.reset();
}

}  // namespace tellora::tray::scheduler
