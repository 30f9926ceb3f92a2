/*
 * Checks the arithmetic of CostBetween and the shape of the report with small hand-made runs.
 * ReportOf builds a two-second run of 7 requests from a list of latencies, and whatever the list
 * doesn't cover counts as lost.
 */
#include "tools/loadgen/report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tellora::tools::loadgen {
namespace {

// The totals are 15 and 45 ticks, so 30 ticks at 100 per second make 300000 microseconds, or 75000
// for each of 4 answers. With 0 answers there is no quotient.
TEST(LoadgenReport, ServerCostIsTheCpuTimeBetweenTheSamplesPerAnswer) {
  const ServerSample before{{10, 5}, {100, 120}};
  const ServerSample after{{30, 15}, {150, 160}};
  const ServerCost cost = CostBetween(before, after, 4, 100);  // 30 ticks of 10 ms
  EXPECT_EQ(cost.cpuMicros, 300000u);
  EXPECT_EQ(cost.cpuMicrosPerAnswer, 75000.0);
  EXPECT_EQ(cost.memory, after.memory);
  EXPECT_FALSE(CostBetween(before, after, 0, 100).cpuMicrosPerAnswer.has_value());
}

Report ReportOf(std::vector<std::int64_t> latencies) {
  Report report{.trays = 2, .mode = "closed-loop", .run = {}, .server = std::nullopt};
  report.run.duration = std::chrono::seconds(2);
  report.run.tally.sent = 7;
  // Both counts come from the size of the list, so they must be taken before it is moved into the
  // tally.
  report.run.tally.answered = static_cast<std::uint64_t>(latencies.size());
  report.run.tally.lost = 7 - latencies.size();
  report.run.tally.latencyMicros = std::move(latencies);
  return report;
}

TEST(LoadgenReport, FiguresAsJsonAndOneLineEach) {
  Report report = ReportOf({300, 100, 200});
  report.server =
      ServerCost{.cpuMicros = 30000, .cpuMicrosPerAnswer = 10000, .memory = {{512}, {}}};
  // 3 answers in 2 seconds give 1.5 per second; the latencies are passed unsorted, and their
  // median is 200.
  const auto figures = ReportJson(report);
  EXPECT_EQ(figures["answered"], 3);
  EXPECT_EQ(figures["lost"], 4);
  EXPECT_EQ(figures["answered_per_s"], 1.5);
  EXPECT_EQ(figures["latency_p50_us"], 200);
  EXPECT_EQ(figures["latency_max_us"], 300);
  EXPECT_EQ(figures["server_rss_kib"], 512);
  EXPECT_TRUE(figures["server_hwm_kib"].is_null());

  std::ostringstream printed;
  PrintReport(printed, figures);
  const std::string text = printed.str();
  for (std::string_view line : {"mode: closed-loop\n", "sent: 7\n", "answered_per_s: 1.5\n",
                                "latency_p99_us: 300\n", "server_hwm_kib: -\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(figures.size()));
}

TEST(LoadgenReport, WithoutAnswersOrPidTheFiguresAreAbsent) {
  const auto figures = ReportJson(ReportOf({}));
  EXPECT_TRUE(figures["latency_p50_us"].is_null());
  EXPECT_TRUE(figures["latency_p99_us"].is_null());
  // Without a server cost the keys are missing altogether, unlike the latencies, which stay as
  // nulls.
  EXPECT_FALSE(figures.contains("server_cpu_us"));
  EXPECT_FALSE(figures.contains("server_rss_kib"));
}

}  // namespace
}  // namespace tellora::tools::loadgen
