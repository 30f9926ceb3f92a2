// tellora-loadgen: simulates many trays polling the event channel server and reports how
// it coped: counts, answer rate, latency percentiles and, given its process id, the
// server's CPU time per answer and memory.
//
//   tellora-loadgen --trays 200 --rate 1 --duration 30 --pid "$(pidof tellora-plugin)"
//   tellora-loadgen --trays 8 --closed-loop --duration 10 --message-rc 10 --json out.json
//   tellora-loadgen --closed-loop --fresh-users new --requests 500 --pid "$(pidof tellora-plugin)"
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "common/system/user.h"
#include "tools/loadgen/load_run.h"
#include "tools/loadgen/options.h"
#include "tools/loadgen/proc_stats.h"
#include "tools/loadgen/report.h"

namespace loadgen = tellora::tools::loadgen;

namespace {

// Sockets left for everything but the exchanges (standard streams, the io_context's own).
constexpr rlim_t kSpareDescriptors = 32;

// The socket limit, kept below the process's open-file limit.
std::size_t SocketLimit(int wanted) {
  rlimit limit{};
  std::size_t result = static_cast<std::size_t>(wanted);
  // The limit must exceed the spare count before the subtraction, as rlim_t is unsigned and would
  // wrap. With 512 wanted, a limit of 256 gives 256 - 32 = 224. If the limit can't be read, or is
  // 32 or less, the wanted number stands.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur > kSpareDescriptors && limit.rlim_cur - kSpareDescriptors < result) {
    result = limit.rlim_cur - kSpareDescriptors;
    std::cerr << "loadgen: at most " << result << " sockets open at once (open-file limit)\n";
  }
  return result;
}

loadgen::RunSettings SettingsFrom(const loadgen::Options& options, std::vector<std::string> users) {
  loadgen::RunSettings settings;
  settings.host = options.host;
  settings.port = options.port;
  settings.trayUsers = std::move(users);
  // A prefix alone switches this on. The names in users then already hold prefix and tray number,
  // and each request adds its own "-k".
  settings.freshUserEachRequest = !options.freshUserPrefix.empty();
  settings.requestsPerTray = static_cast<std::uint64_t>(options.requestsPerTray);
  // An empty rate is what selects the closed loop in RunLoad, so the default rate in the options
  // must not be copied there.
  if (!options.closedLoop) settings.rateHz = options.rateHz;
  // Goes through double seconds so that fractions survive: 0.5 becomes half a second of clock
  // ticks.
  settings.duration = std::chrono::duration_cast<loadgen::Clock::duration>(
      std::chrono::duration<double>(options.durationSeconds));
  settings.messageRcEvery = options.messageRcEvery;
  settings.timeout = std::chrono::milliseconds(options.timeoutMs);
  settings.maxSockets = SocketLimit(options.maxSockets);
  return settings;
}

// A failed read is reported but doesn't stop the run; as without a pid, the caller gets nullopt
// and leaves out the server's cost.
std::optional<loadgen::ServerSample> SampleServer(const std::optional<int>& pid) {
  if (!pid) return std::nullopt;
  auto sample = loadgen::ReadServerSample(*pid);
  if (!sample) {
    std::cerr << "loadgen: server process " << *pid << ": " << sample.error().Text() << "\n";
    return std::nullopt;
  }
  return *sample;
}

// A stream prints 1.0 as "1", where std::to_string would give "1.000000".
std::string RateText(double rateHz) {
  std::ostringstream text;
  text << rateHz << " Hz per tray";
  return text.str();
}

// Returns the process's exit code: 2 if the run can't start or the JSON file can't be written,
// otherwise 0.
int Run(const loadgen::Options& options) {
  auto current = tellora::sys::CurrentUser();
  // If the current user can't be determined the name is empty, and any non-empty tray name then
  // counts as foreign in the warning below.
  const std::string currentUser = current ? current->Name : std::string();
  std::vector<std::string> users = loadgen::TrayUsers(options, currentUser);
  if (::geteuid() != 0) {
    for (const std::string& user : loadgen::ForeignUsers(users, currentUser)) {
      std::cerr << "loadgen: not root: a server that checks senders ignores requests for " << user
                << "\n";
    }
  }

  // Taken right before the run, with its counterpart right after, so that the difference covers
  // the run and little else.
  const auto before = SampleServer(options.pid);
  auto run = loadgen::RunLoad(SettingsFrom(options, std::move(users)));
  // The comma operator prints the message first and then yields 2 as the return value.
  if (!run) return std::cerr << "loadgen: " << run.error().Text() << "\n", 2;
  // Without a first sample there is nothing to compare with, so the second is skipped, which also
  // avoids a repeated error message.
  const auto after = before ? SampleServer(options.pid) : std::nullopt;

  // The tray count comes from the options because users has been moved into the settings by now.
  loadgen::Report report{.trays = static_cast<std::size_t>(options.trays),
                         .mode = options.closedLoop ? "closed-loop" : RateText(options.rateHz),
                         .run = std::move(*run),
                         .server = std::nullopt};
  if (before && after) {
    report.server =
        loadgen::CostBetween(*before, *after, report.run.tally.answered, loadgen::TicksPerSecond());
  }
  // Console and file are both written from these same figures, so they can't disagree.
  const auto figures = loadgen::ReportJson(report);
  loadgen::PrintReport(std::cout, figures);
  if (!options.jsonPath.empty()) {
    // The report has been printed by this point, so a write failure costs the file but not the
    // figures on the console.
    if (auto written = loadgen::WriteJsonFile(options.jsonPath, figures); !written) {
      return std::cerr << "loadgen: " << written.error().Text() << "\n", 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Simulates trays polling the event channel server and reports how it coped.",
               "tellora-loadgen"};
  loadgen::Options options;
  loadgen::AddOptions(app, options);
  // On a parse error or --help this macro returns from main with CLI11's exit code, so Run sees
  // only options that parsed.
  CLI11_PARSE(app, argc, argv);
  return Run(options);
}
