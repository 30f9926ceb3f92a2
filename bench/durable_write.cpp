/*
 * Takes the process's CPU time once around the whole run and the wall clock around each write. The
 * CPU total therefore also holds the loop's own small overhead, while each wall time covers a
 * single write.
 */
#include "bench/durable_write.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "common/system/durable_file.h"

namespace tellora::bench {
namespace {

// getrusage's user and system time: unlike /proc's clock ticks, microseconds, so that a few
// hundred writes are timed closely.
std::int64_t ProcessCpuMicros() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto micros = [](const timeval& t) {
    // Widened before multiplying, so the product is 64-bit whatever the width of tv_sec.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec;
  };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace

Result<DurableWriteCost> TimeDurableWrites(const std::string& target, std::string_view content,
                                           int count) {
  using Clock = std::chrono::steady_clock;
  DurableWriteCost cost;
  // Reserved before the CPU reading, so vector growth stays out of the figures. A negative count
  // becomes 0 here, as the cast would otherwise ask for a huge size.
  cost.wallMicros.reserve(static_cast<std::size_t>(std::max(count, 0)));
  const std::int64_t cpuBefore = ProcessCpuMicros();
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    if (auto written = sys::WriteFileDurably(target, content); !written) {
      return Fail(Error::Wrap(written.error(), "write " + std::to_string(i + 1)));
    }
    cost.wallMicros.push_back(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
  }
  cost.cpuMicros = ProcessCpuMicros() - cpuBefore;
  return cost;
}

}  // namespace tellora::bench
