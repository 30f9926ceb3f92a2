// The figures of a load run, printed one per line ("name: value") and written as one JSON
// object with the same names. Pure functions apart from WriteJsonFile; safe from any thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "common/error/error.h"
#include "tools/loadgen/latency_stats.h"
#include "tools/loadgen/load_run.h"
#include "tools/loadgen/proc_stats.h"

namespace tellora::tools::loadgen {

// What the server spent during the run, and its memory at the end.
struct ServerCost {
  std::uint64_t cpuMicros = 0;
  std::optional<double> cpuMicrosPerAnswer;  // none without answers
  MemoryKiB memory;
};

ServerCost CostBetween(const ServerSample& before, const ServerSample& after,
                       std::uint64_t answered, std::int64_t ticksPerSecond);

struct Report {
  std::size_t trays = 0;
  std::string mode;  // "closed-loop" or "N Hz per tray"
  RunResult run;
  std::optional<ServerCost> server;  // with --pid only
};

// Figures in print order. Latencies are null without answers; the server's figures are
// present only with `server`, each null when unknown.
nlohmann::ordered_json ReportJson(const Report& report);

// One "name: value" line per figure, "-" for a null.
void PrintReport(std::ostream& out, const nlohmann::ordered_json& figures);

Status WriteJsonFile(const std::string& path, const nlohmann::ordered_json& figures);

}  // namespace tellora::tools::loadgen
