// tellora-durable-write: writes one file's bytes over a target again and again, the way the
// plugin saves its queue file, and prints what a write costs as one JSON object: the
// process's CPU time per write (user + system, from getrusage) and the wall-clock time of a
// write (nearest-rank p50, p99 and the largest). Give it a copy of the plugin's queue file
// and a target beside the plugin's own, so that both writes meet the same file system.
//
//   tellora-durable-write --source work/telloraMq.json --target work/floor-copy.json --writes 200
#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/durable_write.h"
#include "common/system/file_read.h"
#include "tools/loadgen/latency_stats.h"

int main(int argc, char** argv) {
  CLI::App app{"Times durable writes of one file's bytes, as the plugin saves its queue file.",
               "tellora-durable-write"};
  std::string source;
  std::string target;
  int writes = 100;
  app.add_option("--source", source, "the file whose bytes are written")->required();
  app.add_option("--target", target, "the file written over (created, replaced, left behind)")
      ->required();
  app.add_option("--writes", writes, "how many writes")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  const auto content = tellora::sys::ReadWholeFile(source);
  if (!content) {
    std::cerr << "tellora-durable-write: " << content.error().Text() << "\n";
    return 1;
  }
  const auto cost = tellora::bench::TimeDurableWrites(target, *content, writes);
  if (!cost) {
    std::cerr << "tellora-durable-write: " << cost.error().Text() << "\n";
    return 1;
  }
  const auto wall = tellora::tools::loadgen::Summarize(cost->wallMicros);
  nlohmann::ordered_json figures;
  figures["writes"] = writes;
  figures["bytes"] = content->size();
  figures["cpu_us_per_write"] = static_cast<double>(cost->cpuMicros) / writes;
  figures["wall_p50_us"] = wall->p50;
  figures["wall_p99_us"] = wall->p99;
  figures["wall_max_us"] = wall->max;
  figures["wall_us"] = cost->wallMicros;  // each write's, in order, for pooling several runs
  std::cout << figures.dump() << std::endl;
  return 0;
}
