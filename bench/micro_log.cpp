// One structured log line with a few fields: the text layout alone, the whole Info call in
// the text and JSON layouts (expansion, time, lock, layout, one write to a writer that keeps
// nothing), and a Debug call dropped by the level filter, as the queue's cleanup makes them.
#include <benchmark/benchmark.h>

#include <chrono>

#include "common/log/layout.h"
#include "common/log/log.h"

namespace tellora::bench {
namespace {

constexpr const char* kTxn = "7d0f6a0c-2b1e-4c55-9a53-0c1f1a3e8b21";

// Keeps only the size of the last entry.
class SizeWriter : public log::Writer {
 public:
  Status Write(std::string_view entry) override {
    last = entry.size();
    return {};
  }
  Status Close() override { return {}; }
  std::size_t last = 0;
};

void BM_LogTextLayout(benchmark::State& state) {
  const log::internal::TextEntry entry{std::chrono::system_clock::now(),
                                       "bench-host",
                                       "tellora-plugin",
                                       kTxn,
                                       SourceLocation::current(),
                                       log::kInfo.name,
                                       "queued message bench-42 for alice (3 events, 1234 bytes)"};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string line = log::internal::TextLine(entry);
    bytes = line.size();
    benchmark::DoNotOptimize(line.data());
  }
  state.counters["line_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LogTextLayout);

void LogInfo(benchmark::State& state, const std::string& format) {
  log::Config config;
  config.Name = "tellora-plugin";
  config.LogFormat = format;
  auto writer = std::make_shared<SizeWriter>();
  log::Log logger(config, writer, log::Environment{{}, "bench-host"});
  const std::string id = "bench-42";
  const std::string user = "alice";
  for (auto _ : state) {
    logger.Info(kTxn, "queued message %s for %s (%d events, %d bytes)", id, user, 3, 1234);
  }
  state.counters["line_bytes"] = static_cast<double>(writer->last);
}

void BM_LogInfo_Text(benchmark::State& state) { LogInfo(state, "Text"); }
BENCHMARK(BM_LogInfo_Text);

void BM_LogInfo_Json(benchmark::State& state) { LogInfo(state, "JSON"); }
BENCHMARK(BM_LogInfo_Json);

void BM_LogDebug_Filtered(benchmark::State& state) {
  log::Config config;
  config.Name = "tellora-plugin";
  log::Log logger(config, std::make_shared<SizeWriter>(), log::Environment{{}, "bench-host"});
  std::int64_t key = 1700000000000;
  for (auto _ : state) logger.Debug(kTxn, "Expired by time: %v", key++);
}
BENCHMARK(BM_LogDebug_Filtered);

}  // namespace
}  // namespace tellora::bench
