#include "tray/common/message_box_gate.h"

namespace tellora::tray {

void MessageBoxGate::MessageBoxLock() {
  std::unique_lock lock(mu_);
  freed_.wait(lock, [this] { return !held_; });
  held_ = true;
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
