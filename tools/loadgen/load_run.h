// A load run: simulated trays polling one server for a while, on one io_context run by the
// calling thread. Requests begin only within the run's duration; the run then waits for the
// exchanges still open (at most the timeout) so that each ends answered, malformed, lost or
// failed.
// Thread-safety: RunLoad blocks its caller and shares nothing; runs may go on in parallel.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "tools/loadgen/tray_client.h"

namespace tellora::tools::loadgen {

struct RunSettings {
  std::string host = "127.0.0.1";  // a numeric IPv4 or IPv6 address
  std::uint16_t port = 49151;
  std::vector<std::string> trayUsers;  // one per tray: the user each tray polls for
  // Request k of a tray polls for its user + "-k" instead: every list request then comes
  // from a user the server has not seen, and moves that user's mark.
  bool freshUserEachRequest = false;
  std::uint64_t requestsPerTray = 0;  // 0: no limit but the duration
  std::optional<double> rateHz;       // requests per second per tray; none: closed loop
  Clock::duration duration = std::chrono::seconds(10);
  int messageRcEvery = 0;  // every Nth request of a tray is a MessageRC batch; 0: never
  std::chrono::milliseconds timeout{5000};
  std::size_t maxSockets = 512;  // exchanges open at once, over all trays
};

struct RunResult {
  Tally tally;
  std::uint64_t delayedStarts = 0;  // requests that waited for a free socket
  Clock::duration duration{};       // the time in which requests began
  Clock::duration elapsed{};        // the whole run, the final wait included
};

// An error only for settings that can't start: a host that is not an address, no trays,
// a rate that is not positive.
Result<RunResult> RunLoad(const RunSettings& settings);

}  // namespace tellora::tools::loadgen
