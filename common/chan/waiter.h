// Internal to the channel: one blocked Send, Receive or Select parks on a Waiter.
// A Waiter is claimed exactly once, by the first of: a channel that hands it a value,
// a channel that closes, its own deadline, or a stop request on the token it waits with.
// Thread-safe; the owner keeps it alive until its wait returns and every channel has forgotten it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace tellora::detail {

class Waiter {
 public:
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;
  static constexpr int kWaiting = -1;
  static constexpr int kTimedOut = -2;
  static constexpr int kStopped = -3;

  // Claims the waiter for `outcome` (>= 0) and runs `deliver` before the owner can wake.
  // False when another party claimed it first; `deliver` is then not run.
  template <class Deliver>
  bool Claim(int outcome, Deliver&& deliver) {
    std::lock_guard lock(mu_);
    if (outcome_ != kWaiting) return false;
    deliver();
    outcome_ = outcome;
    // Notified under the lock: once the lock is released the owner may destroy this waiter.
    wakeup_.notify_one();
    return true;
  }

  // Blocks until claimed; at the deadline claims itself with kTimedOut, on a stop request
  // with kStopped. Returns the outcome.
  int Wait(Deadline deadline, std::stop_token stop = {});

 private:
  std::mutex mu_;
  std::condition_variable wakeup_;
  int outcome_ = kWaiting;  // guarded by mu_
};

// A receiver parked on one channel: `slot` takes the value, `outcome` names the case.
template <class T>
struct ParkedReceiver {
  Waiter* waiter;
  int outcome;
  std::optional<T>* slot;
};

// A sender parked on a full or unbuffered channel, offering `*value`.
template <class T>
struct ParkedSender {
  static constexpr int kTaken = 0;
  static constexpr int kClosed = 1;
  Waiter* waiter;
  T* value;
};

}  // namespace tellora::detail
