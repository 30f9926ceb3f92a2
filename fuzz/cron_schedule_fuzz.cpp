// The schedule of the periodic tray check: any text parses or fails cleanly, and a schedule
// that parses gives run times that move forward.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugin/scheduler/schedule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora::plugin::scheduler;
  auto schedule = Parse(tellora::fuzz::AsText(data, size));
  if (!schedule) return 0;
  // 2026-03-29 00:30 UTC: a clock change in many zones within the next day.
  Time after{std::chrono::seconds(1774744200)};
  const Schedule started = schedule->StartingAt(after);
  for (int run = 0; run < 3; ++run) {
    auto next = started.Next(after);
    if (!next) break;
    if (*next <= after) ::abort();
    after = *next;
  }
  return 0;
}
