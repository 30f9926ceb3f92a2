/*
 * Turns the tally of a load run and two samples of the server process into named figures, and
 * writes them as text or JSON. CostBetween reduces the samples to one cost, ReportJson gathers
 * everything into an ordered object, and both writers take that object, so they share names and
 * order. An unknown figure stays in as null, whereas the server's block and the first-error texts
 * are left out when there is nothing to tell.
 */
#include "tools/loadgen/report.h"

#include <cmath>
#include <fstream>

namespace tellora::tools::loadgen {
namespace {

using Json = nlohmann::ordered_json;

double Tenths(double value) { return std::round(value * 10) / 10; }

template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

void AddLatency(Json& figures, const std::optional<LatencySummary>& latency) {
  figures["latency_p50_us"] = latency ? Json(latency->p50) : Json(nullptr);
  figures["latency_p99_us"] = latency ? Json(latency->p99) : Json(nullptr);
  figures["latency_max_us"] = latency ? Json(latency->max) : Json(nullptr);
}

void AddServer(Json& figures, const ServerCost& server) {
  figures["server_cpu_us"] = server.cpuMicros;
  figures["server_cpu_us_per_answer"] =
      server.cpuMicrosPerAnswer ? Json(Tenths(*server.cpuMicrosPerAnswer)) : Json(nullptr);
  figures["server_rss_kib"] = OrNull(server.memory.rss);
  figures["server_hwm_kib"] = OrNull(server.memory.hwm);
}

}  // namespace

ServerCost CostBetween(const ServerSample& before, const ServerSample& after,
                       std::uint64_t answered, std::int64_t ticksPerSecond) {
  ServerCost cost;
  // The totals are unsigned: if the later one were smaller, the subtraction would wrap to a huge
  // number, so the cost is 0 then.
  const std::uint64_t ticks =
      after.cpu.Total() >= before.cpu.Total() ? after.cpu.Total() - before.cpu.Total() : 0;
  // Multiplying first keeps parts of a second: 3 ticks at 100 per second give 30000, where
  // dividing first would give 0. ticksPerSecond must be positive.
  cost.cpuMicros = ticks * 1000000 / static_cast<std::uint64_t>(ticksPerSecond);
  if (answered > 0) cost.cpuMicrosPerAnswer = static_cast<double>(cost.cpuMicros) / answered;
  cost.memory = after.memory;
  return cost;
}

Json ReportJson(const Report& report) {
  const Tally& tally = report.run.tally;
  const double seconds = std::chrono::duration<double>(report.run.duration).count();
  Json figures;
  figures["trays"] = report.trays;
  figures["mode"] = report.mode;
  figures["duration_s"] = std::round(seconds * 1000) / 1000;
  figures["sent"] = tally.sent;
  figures["answered"] = tally.answered;
  figures["lost"] = tally.lost;
  figures["malformed"] = tally.malformed;
  figures["failed"] = tally.failed;
  figures["delayed_by_socket_limit"] = report.run.delayedStarts;
  figures["answered_per_s"] = seconds > 0 ? Json(Tenths(tally.answered / seconds)) : Json(nullptr);
  AddLatency(figures, Summarize(tally.latencyMicros));
  if (report.server) AddServer(figures, *report.server);
  if (!tally.firstMalformed.empty()) figures["first_malformed"] = tally.firstMalformed;
  if (!tally.firstFailure.empty()) figures["first_failure"] = tally.firstFailure;
  return figures;
}

void PrintReport(std::ostream& out, const Json& figures) {
  for (const auto& [name, value] : figures.items()) {
    out << name << ": ";
    if (value.is_null()) {
      out << "-";
    } else if (value.is_string()) {
      // Strings go out raw, since dump() would put them in quotes and escape them.
      out << value.get<std::string>();
    } else {
      out << value.dump();
    }
    out << "\n";
  }
}

Status WriteJsonFile(const std::string& path, const Json& figures) {
  std::ofstream file(path, std::ios::trunc);
  file << figures.dump(2) << "\n";
  // Closing flushes the buffer, so the check below also sees a write that fails only then, as well
  // as a failed open.
  file.close();
  if (!file) return Fail("write " + path + ": cannot write");
  return {};
}

}  // namespace tellora::tools::loadgen
