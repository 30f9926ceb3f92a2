#include "plugin/scheduler/clock.h"

namespace tellora::plugin::scheduler {

namespace {

using std::chrono::steady_clock;
using std::chrono::system_clock;

class WallClock final : public Clock {
 public:
  system_clock::time_point Now() override { return system_clock::now(); }

  bool WaitUntil(system_clock::time_point due, Chan<syncflag::Token>& stop) override {
    // The wait runs on the steady clock; when the wall clock was set back meanwhile,
    // the remaining time is waited for again.
    for (auto left = due - Now(); left > left.zero(); left = due - Now()) {
      const auto deadline = steady_clock::now() + std::chrono::ceil<steady_clock::duration>(left);
      if (stop.ReceiveUntil(deadline) || stop.Closed()) return false;
    }
    return !(stop.TryReceive() || stop.Closed());
  }
};

}  // namespace

std::shared_ptr<Clock> SystemClock() { return std::make_shared<WallClock>(); }

}  // namespace tellora::plugin::scheduler
