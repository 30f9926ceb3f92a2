// The tray's one-shot timer for the message box on screen.
//
// SetGlobalTimer arms the timer for a span plus the standard delay and then waits on the
// calling thread until the timer fires (the callback runs there) or is cancelled. Arming
// again, or StopGlobalTimer, replaces or disarms the armed timer and ends the wait of the
// thread that armed it. Once either has returned, the replaced timer's callback is not
// called unless it had already started.
//
// Thread-safety: every operation may be called from any thread. The lock guards only the
// armed timer's record; waiting and the callback run outside it. The instance must outlive
// every call of SetGlobalTimer.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/error/error.h"
#include "common/log/log.h"

namespace tellora::tray::scheduler {

// Added to every requested span: a message's box may stay this long past its validity.
inline constexpr std::chrono::nanoseconds kStandardDelay = std::chrono::minutes(10);

// Called on the arming thread when the timer fires; an error is logged. May be empty.
using Callback = std::function<Status()>;

// The timer as the tray's tasks use it (GlobalTimer below); tests put a recorder in its place.
class MessageTimer {
 public:
  virtual ~MessageTimer() = default;
  // Arms for `span` + the standard delay and waits until fired or cancelled.
  virtual void SetGlobalTimer(std::string_view id, std::chrono::seconds span,
                              const Callback& callBack) = 0;
  // Disarms the armed timer, if any, and returns at once.
  virtual void StopGlobalTimer(std::string_view id) = 0;
};

class GlobalTimer final : public MessageTimer {
 public:
  explicit GlobalTimer(log::LogPtr logger, std::chrono::nanoseconds standardDelay = kStandardDelay);
  GlobalTimer(const GlobalTimer&) = delete;
  GlobalTimer& operator=(const GlobalTimer&) = delete;

  // Arms for `expirationDuration` + the standard delay (zero or less fires at once) and waits
  // until fired or cancelled. `id` is the transaction id of the log lines. A span longer than
  // the timer can express waits as long as it can: a message valid until 9999-12-31 (a common
  // "never") must not wrap around into "fires at once".
  template <class Rep, class Period>
  void SetGlobalTimer(std::string_view id, std::chrono::duration<Rep, Period> expirationDuration,
                      const Callback& callBack) {
    arm(id, Saturated(expirationDuration), callBack);
  }
  void SetGlobalTimer(std::string_view id, std::chrono::seconds span,
                      const Callback& callBack) override {
    arm(id, Saturated(span), callBack);
  }

  // Disarms the armed timer, if any, and returns at once.
  void StopGlobalTimer(std::string_view id) override;

 private:
  struct Arming;

  template <class Rep, class Period>
  static std::chrono::nanoseconds Saturated(std::chrono::duration<Rep, Period> span) {
    using Span = std::chrono::duration<Rep, Period>;
    using std::chrono::nanoseconds;
    if (span >= std::chrono::duration_cast<Span>(nanoseconds::max())) return nanoseconds::max();
    if (span <= std::chrono::duration_cast<Span>(nanoseconds::min())) return nanoseconds::min();
    return std::chrono::duration_cast<nanoseconds>(span);
  }

  void arm(std::string_view id, std::chrono::nanoseconds expirationDuration,
           const Callback& callBack);

  const log::LogPtr logger_;
  const std::chrono::nanoseconds standardDelay_;
  std::mutex mutex_;
  // The armed timer together with the cancellation of its waiter: the two are always set and
  // cleared together. A fired timer stays here until the next stop or arming.
  std::shared_ptr<Arming> armed_;  // guarded by mutex_
};

}  // namespace tellora::tray::scheduler
