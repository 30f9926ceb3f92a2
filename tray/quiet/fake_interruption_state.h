// An InterruptionState that tests set by hand. Subscribers are called on the thread that
// changes the answer.
#pragma once

#include <mutex>

#include "tray/quiet/interruption_state.h"

namespace tellora::tray::quiet {

class FakeInterruptionState : public InterruptionState {
 public:
  std::optional<std::string> HoldReason() const override {
    std::lock_guard lock(mu_);
    return reason_;
  }
  void Subscribe(std::function<void()> changed) override {
    std::lock_guard lock(mu_);
    changed_ = std::move(changed);
  }

  // nullopt: pop-ups may appear.
  void Set(std::optional<std::string> reason) {
    std::lock_guard lock(mu_);
    reason_ = std::move(reason);
    if (changed_) changed_();
  }

 private:
  mutable std::mutex mu_;
  std::optional<std::string> reason_;  // guarded by mu_
  std::function<void()> changed_;      // guarded by mu_
};

}  // namespace tellora::tray::quiet
