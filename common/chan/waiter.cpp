#include "common/chan/waiter.h"

namespace tellora::detail {

int Waiter::Wait(Deadline deadline) {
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
