#include "plugin/scheduler/clock.h"

#include "common/chan/stop_wait.h"

namespace tellora::plugin::scheduler {

namespace {

using std::chrono::system_clock;

class WallClock final : public Clock {
 public:
  system_clock::time_point Now() override { return system_clock::now(); }

  bool WaitUntil(system_clock::time_point due, std::stop_token stop) override {
    // The wait runs on the steady clock; when the wall clock was set back meanwhile,
    // the remaining time is waited for again.
    for (auto left = due - Now(); left > left.zero(); left = due - Now()) {
      if (StopRequestedWithin(stop, left)) return false;
    }
    return !stop.stop_requested();
  }
};

}  // namespace

std::shared_ptr<Clock> SystemClock() { return std::make_shared<WallClock>(); }

}  // namespace tellora::plugin::scheduler
