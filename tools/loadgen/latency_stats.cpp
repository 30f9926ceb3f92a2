/*
 * Turns raw latency samples into a summary by sorting once and then reading each percentile
 * straight out of the sorted array.
 */
#include "tools/loadgen/latency_stats.h"

#include <algorithm>

namespace tellora::tools::loadgen {

std::optional<std::int64_t> Percentile(std::span<const std::int64_t> sorted, int percent) {
  if (sorted.empty()) return std::nullopt;
  const std::size_t n = sorted.size();
  const std::size_t p = static_cast<std::size_t>(std::clamp(percent, 0, 100));
  // Rank ceil(p * n / 100), counted from 1, in integers so that p50 of 100 is exactly rank 50.
  const std::size_t rank = std::max<std::size_t>((p * n + 99) / 100, 1);
  // The clamp and the minimum of 1 keep rank within 1..n. With n = 3, percent 34 gives (102 + 99)
  // / 100 = 2, while percent 0 gives 0, raised to 1.
  return sorted[rank - 1];
}

std::optional<LatencySummary> Summarize(std::vector<std::int64_t> samples) {
  if (samples.empty()) return std::nullopt;
  std::sort(samples.begin(), samples.end());
  return LatencySummary{.count = samples.size(),
                        .p50 = *Percentile(samples, 50),
                        .p99 = *Percentile(samples, 99),
                        .max = samples.back()};
}

}  // namespace tellora::tools::loadgen
