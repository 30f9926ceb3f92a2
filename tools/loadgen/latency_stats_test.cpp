/*
 * Checks the percentile arithmetic on small inputs whose ranks can be worked out by hand, through
 * Summarize for whole summaries and through Percentile for the ends of the range.
 */
#include "tools/loadgen/latency_stats.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tellora::tools::loadgen {
namespace {

// Each value equals its rank, so an expected percentile can be read directly as a rank: for
// 1..101, p50 is ceil(50.5) = 51 and p99 is ceil(99.99) = 100.
std::vector<std::int64_t> OneTo(std::int64_t n) {
  std::vector<std::int64_t> samples(static_cast<std::size_t>(n));
  std::iota(samples.begin(), samples.end(), 1);
  return samples;
}

TEST(LoadgenLatencyStats, NearestRankPercentiles) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> samples;
    LatencySummary expected;
  } cases[] = {
      {"one sample is every figure", {42}, {1, 42, 42, 42}},
      {"two samples: p50 the lower, p99 the upper", {20, 10}, {2, 10, 20, 20}},
      {"p99 of ten samples is the largest", OneTo(10), {10, 5, 10, 10}},
      {"p50 and p99 of 1..100 are exact ranks", OneTo(100), {100, 50, 99, 100}},
      {"1..101 rounds the ranks up", OneTo(101), {101, 51, 100, 101}},
      {"1..1000", OneTo(1000), {1000, 500, 990, 1000}},
      {"unsorted with duplicates", {7, 3, 7, 1, 7, 9, 3}, {7, 7, 9, 9}},
  };
  for (const Case& c : cases) {
    std::optional<LatencySummary> summary = Summarize(c.samples);
    // Stops the test here, because the next line dereferences the summary.
    ASSERT_TRUE(summary.has_value()) << c.name;
    EXPECT_EQ(*summary, c.expected) << c.name;
  }
}

TEST(LoadgenLatencyStats, NoSamplesGiveNoFigures) {
  EXPECT_FALSE(Summarize({}).has_value());
  EXPECT_FALSE(Percentile({}, 50).has_value());
}

TEST(LoadgenLatencyStats, PercentileEndsAreTheSmallestAndTheLargest) {
  // Must be in ascending order, since Percentile, unlike Summarize, doesn't sort.
  const std::vector<std::int64_t> sorted{5, 6, 8};
  EXPECT_EQ(Percentile(sorted, 0), 5);
  EXPECT_EQ(Percentile(sorted, 100), 8);
  EXPECT_EQ(Percentile(sorted, 34), 6);  // rank ceil(1.02) = 2
  EXPECT_EQ(Percentile(sorted, 33), 5);  // rank ceil(0.99) = 1
}

}  // namespace
}  // namespace tellora::tools::loadgen
