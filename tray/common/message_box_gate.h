// The message-box gate: lets one message box be on screen at a time.
//
// A two-state gate, not an owned lock: the message task takes it before showing a box, and
// whoever ends the box (the window-event task, the poll task, the validity timer) releases it
// from its own thread. A release while the gate is free does nothing, so several releasers
// racing for the same box let exactly one waiter through.
//
// Thread-safety: both operations may be called from any thread. The lock guards `held_`.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace tellora::tray {

class MessageBoxGate {
 public:
  MessageBoxGate() = default;
  MessageBoxGate(const MessageBoxGate&) = delete;
  MessageBoxGate& operator=(const MessageBoxGate&) = delete;

  // Waits until the gate is free, then takes it.
  void MessageBoxLock() { (void)MessageBoxLock(std::stop_token{}); }
  // The same, except that a stop request on `stop` ends the wait: false, the gate not taken.
  bool MessageBoxLock(const std::stop_token& stop);

  // Frees the gate; does nothing when it is free already.
  void MessageBoxUnLock();

 private:
  std::mutex mu_;
  std::condition_variable_any freed_;
  bool held_ = false;  // guarded by mu_
};

}  // namespace tellora::tray
