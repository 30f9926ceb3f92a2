// The scheduler's view of time: reading the wall clock and waiting for it.
// Tests put a clock of their own in place to move time by hand.
// Thread-safety: implementations must allow Now from any thread while one
// thread waits in WaitUntil.
#pragma once

#include <chrono>
#include <memory>
#include <stop_token>

namespace tellora::plugin::scheduler {

class Clock {
 public:
  virtual ~Clock() = default;

  virtual std::chrono::system_clock::time_point Now() = 0;

  // Returns true once the wall clock has reached `due`, false as soon as `stop` is
  // requested.
  virtual bool WaitUntil(std::chrono::system_clock::time_point due, std::stop_token stop) = 0;
};

// The system's wall clock.
std::shared_ptr<Clock> SystemClock();

}  // namespace tellora::plugin::scheduler
