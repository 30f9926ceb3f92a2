// tellora-schedule-check: prints when the periodic tray check of a given
// schedule would run next, the way the plugin reads the schedule.
//
//   tellora-schedule-check "CRON_TZ=America/New_York 30 2 * * *" --from 2024-03-09T00:00:00Z
#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "tools/schedulecheck/check.h"

namespace check = tellora::tools::schedulecheck;

int main(int argc, char** argv) {
  CLI::App app{"Prints the next run times of a periodic tray check schedule.",
               "tellora-schedule-check"};
  std::vector<std::string> words;
  std::string from;
  check::CheckRequest request;
  app.add_option("SCHEDULE", words,
                 "five cron fields, or a descriptor such as @hourly or \"@every 90m\", "
                 "optionally after CRON_TZ=<zone>; several words are joined with blanks")
      ->required();
  app.add_option("--from", from, "RFC 3339 time to count from (default: now)");
  app.add_option("--count", request.count, "how many run times to print")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  for (const auto& word : words) request.schedule += (request.schedule.empty() ? "" : " ") + word;
  if (!from.empty()) request.from = from;
  return check::RunCheck(request, std::chrono::system_clock::now(), std::cout, std::cerr);
}
