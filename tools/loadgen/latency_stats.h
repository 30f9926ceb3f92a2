// Latency figures of a run from its samples: nearest-rank percentiles, so that every figure
// is a latency that was actually observed (p99 of fewer than 100 samples is the largest).
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tellora::tools::loadgen {

struct LatencySummary {
  std::size_t count = 0;
  std::int64_t p50 = 0;
  std::int64_t p99 = 0;
  std::int64_t max = 0;

  bool operator==(const LatencySummary&) const = default;
};

// The smallest sample that at least `percent` % of the samples (0..100) do not exceed;
// `sorted` must be in ascending order. nullopt without samples.
std::optional<std::int64_t> Percentile(std::span<const std::int64_t> sorted, int percent);

// nullopt without samples.
std::optional<LatencySummary> Summarize(std::vector<std::int64_t> samples);

}  // namespace tellora::tools::loadgen
