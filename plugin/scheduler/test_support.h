// Fakes shared by this folder's tests: a clock moved by hand and RFC 3339 instants. The
// logger that keeps its entries is common/testing's.
#pragma once

#include <date/date.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/chan/chan.h"
#include "model/tellora/date_time.h"
#include "plugin/scheduler/clock.h"
#include "plugin/scheduler/schedule.h"

namespace tellora::plugin::scheduler::test_support {

using namespace std::chrono_literals;

// "2024-03-10T03:00:00-04:00" or "...Z" as an instant.
inline Time Instant(const std::string& text) {
  auto date = model::ParseRFC3339(text);
  EXPECT_TRUE(date.has_value()) << text;
  auto instant = model::ToInstant(date.value_or(model::DateTime{.year = 1970}));
  EXPECT_TRUE(instant.has_value()) << text;
  return std::chrono::time_point_cast<Time::duration>(instant.value_or(Time{}));
}

// A wall clock that stands still until the test sets it. Every wait the timer starts is
// reported on Waits(), so the test knows what the timer waits for and when.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(Time now) : now_(now) {}

  Time Now() override {
    std::lock_guard lock(mu_);
    return now_;
  }

  bool WaitUntil(Time due, std::stop_token stop) override {
    waits_.Send(due);
    while (Now() < due) {
      if (!moved_.Receive(stop)) return false;
    }
    return true;
  }

  void Set(Time now) {
    {
      std::lock_guard lock(mu_);
      now_ = now;
    }
    moved_.Send({});
  }

  // The due time of the timer's next wait; nullopt when it started none within 10 s.
  std::optional<Time> NextWait() { return waits_.ReceiveFor(10s); }
  // Whether the timer has started a wait that the test has not taken yet.
  bool WaitPending() const { return waits_.Size() > 0; }

 private:
  struct Moved {};

  std::mutex mu_;
  Time now_;  // guarded by mu_
  Chan<Time> waits_{Chan<Time>::kUnbounded};
  Chan<Moved> moved_{Chan<Moved>::kUnbounded};
};

}  // namespace tellora::plugin::scheduler::test_support
