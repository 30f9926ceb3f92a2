#include "tray/common/message_box_gate.h"

namespace tellora::tray {

bool MessageBoxGate::MessageBoxLock(const std::stop_token& stop) {
  std::unique_lock lock(mu_);
  if (!freed_.wait(lock, stop, [this] { return !held_; })) return false;
  held_ = true;
  return true;
}

void MessageBoxGate::MessageBoxUnLock() {
  {
    std::lock_guard lock(mu_);
    if (!held_) return;
    held_ = false;
  }
  // One waiter suffices: whoever takes the gate holds it until the next release.
  freed_.notify_one();
}

}  // namespace tellora::tray
