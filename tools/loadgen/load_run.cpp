/*
 * Validates the settings, then builds one simulated tray per user and drives them all from a
 * single io_context until their work is done. The trays share the slots that cap open exchanges,
 * the end time and the tally in the result. Nothing proceeds until io.run(), which the calling
 * thread executes itself, and the remaining figures are filled in after it returns.
 */
#include "tools/loadgen/load_run.h"

#include <boost/asio/ip/address.hpp>
#include <memory>

namespace tellora::tools::loadgen {
namespace {

namespace asio = boost::asio;

// Parses numeric addresses only and looks up no names, so "localhost" is an error.
Result<asio::ip::udp::endpoint> ServerEndpoint(const RunSettings& settings) {
  boost::system::error_code ec;
  const asio::ip::address address = asio::ip::make_address(settings.host, ec);
  if (ec) return Fail("host " + settings.host + ": not an IP address: " + ec.message());
  return asio::ip::udp::endpoint(address, settings.port);
}

Status CheckSettings(const RunSettings& settings) {
  if (settings.trayUsers.empty()) return Fail("no trays");
  // Written as a negated comparison so that NaN is refused along with zero and negative rates.
  if (settings.rateHz && !(*settings.rateHz > 0)) return Fail("the rate must be positive");
  return {};
}

// Open loop: tray i of n starts i/n of a period late, so the requests spread evenly.
Clock::duration StartOffset(const RunSettings& settings, std::size_t tray, Clock::duration period) {
  // Multiplies before dividing so that rounding happens once: at 20 Hz, tray 1 of 2 (counted from
  // 0) starts 50 ms * 1 / 2 = 25 ms late.
  return period * static_cast<Clock::rep>(tray) /
         static_cast<Clock::rep>(settings.trayUsers.size());
}

}  // namespace

Result<RunResult> RunLoad(const RunSettings& settings) {
  if (Status ok = CheckSettings(settings); !ok) return Fail(ok.error());
  Result<asio::ip::udp::endpoint> server = ServerEndpoint(settings);
  if (!server) return Fail(server.error());

  asio::io_context io;
  RunResult result;
  ExchangeSlots slots(io, settings.maxSockets);
  const Clock::time_point start = Clock::now();
  RunShared shared{io, *server, settings.timeout, start + settings.duration, slots, result.tally};

  std::optional<Clock::duration> period;
  if (settings.rateHz) {
    period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / *settings.rateHz));
  }
  // Declared after everything the trays use, so they are destroyed first. The unique_ptr keeps a
  // tray that has already started at a fixed address while the vector grows.
  std::vector<std::unique_ptr<SimulatedTray>> trays;
  for (std::size_t i = 0; i < settings.trayUsers.size(); ++i) {
    trays.push_back(std::make_unique<SimulatedTray>(
        shared, TrayPlan{.number = static_cast<int>(i + 1),
                         .user = settings.trayUsers[i],
                         .freshUserEachRequest = settings.freshUserEachRequest,
                         .period = period,
                         .messageRcEvery = settings.messageRcEvery,
                         .requests = settings.requestsPerTray}));
    trays.back()->Start(start + (period ? StartOffset(settings, i, *period) : Clock::duration{}));
  }
  io.run();

  result.delayedStarts = slots.DelayedStarts();
  result.duration = settings.duration;
  result.elapsed = Clock::now() - start;
  return result;
}

}  // namespace tellora::tools::loadgen
