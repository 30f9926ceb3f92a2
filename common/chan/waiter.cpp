#include "common/chan/waiter.h"

namespace tellora::detail {

int Waiter::Wait(Deadline deadline, std::stop_token stop) {
  // Runs at once, on this thread, when the stop was requested before the wait.
  std::stop_callback onStop(stop, [this] { Claim(kStopped, [] {}); });
  std::unique_lock lock(mu_);
  auto claimed = [this] { return outcome_ != kWaiting; };
  if (!deadline) {
    wakeup_.wait(lock, claimed);
  } else if (!wakeup_.wait_until(lock, *deadline, claimed)) {
    outcome_ = kTimedOut;
  }
  return outcome_;
}

}  // namespace tellora::detail
