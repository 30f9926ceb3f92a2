/*
 * Message keys come from one atomic holding the last key handed out, so threads settle their order
 * by compare-and-swap, without a lock.
 */
#include "bench/bench_keys.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tellora::bench {
namespace {

class Pauseless final : public plugin::queue::KeySource {
 public:
  std::int64_t NextKeyMillis() override {
    const std::int64_t now =
        std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now())
            .time_since_epoch()
            .count();
    std::int64_t previous = last_.load();
    std::int64_t next = 0;
    do {
      // A failed exchange reloads previous, so next is worked out afresh: with last 1000 and the
      // clock at 1000, the key is 1001.
      next = now > previous ? now : previous + 1;
    } while (!last_.compare_exchange_weak(previous, next));
    return next;
  }
  void PauseAfterKey() override {}

 private:
  std::atomic<std::int64_t> last_{0};
};

}  // namespace

std::shared_ptr<plugin::queue::KeySource> PauselessKeys() { return std::make_shared<Pauseless>(); }

}  // namespace tellora::bench
