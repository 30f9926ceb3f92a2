// Fakes shared by the queue's tests: a settable clock. The logger that keeps its entries and
// the scratch folder are common/testing's.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "plugin/queue/message_queue.h"

namespace tellora::plugin::queue::testing {

// Always half a second into the set second, so truncation to whole seconds shows.
class FakeTime : public TimeSource {
 public:
  explicit FakeTime(std::int64_t seconds) : seconds_(seconds) {}
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds_.load())) +
           std::chrono::milliseconds(500);
  }
  void Set(std::int64_t seconds) { seconds_ = seconds; }
  void Advance(std::int64_t seconds) { seconds_ += seconds; }

 private:
  std::atomic<std::int64_t> seconds_;
};

}  // namespace tellora::plugin::queue::testing
