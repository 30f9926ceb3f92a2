// One simulated tray: it polls the server with list requests for its user (every Nth one a
// "MessageRC" batch), either on a fixed schedule or as soon as the previous exchange ended
// (closed loop). Like the real tray, each exchange has a socket of its own, connected to the
// server from an ephemeral port, so the server sees distinct senders; ExchangeSlots bounds
// how many such sockets are open at once. In open loop a tray whose answers come slower than
// its period has several exchanges open, as its schedule does not wait for them.
//
// Latency runs from the time a request was due, not from when it left: a request held back
// by a full ExchangeSlots counts its wait, so an overloaded run can't hide its queueing.
//
// Thread-safety: none. Everything here runs on the one thread that runs the io_context;
// RunShared and the trays must outlive that run.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tellora::tools::loadgen {

using Clock = std::chrono::steady_clock;

// What the exchanges of a run came to. Every exchange begun ends in exactly one of
// answered, malformed, lost and failed: sent == answered + malformed + lost + failed.
struct Tally {
  std::uint64_t sent = 0;
  std::uint64_t answered = 0;               // well-formed answers (see CheckAnswer)
  std::uint64_t malformed = 0;              // answers that are not
  std::uint64_t lost = 0;                   // no answer within the timeout
  std::uint64_t failed = 0;                 // the socket failed, e.g. nothing listens on the port
  std::vector<std::int64_t> latencyMicros;  // one per answered request
  std::string firstMalformed;               // why the first malformed answer was
  std::string firstFailure;                 // the first socket error
};

// At most `limit` exchanges at once; a start that finds none free waits its turn (first
// come, first served) and runs from the io_context when a slot is given back.
class ExchangeSlots {
 public:
  ExchangeSlots(boost::asio::io_context& io, std::size_t limit);

  void Acquire(std::function<void()> start);
  void Release();
  std::uint64_t DelayedStarts() const { return delayed_; }

 private:
  boost::asio::io_context& io_;
  std::size_t free_;
  std::deque<std::function<void()>> waiting_;
  std::uint64_t delayed_ = 0;
};

// What all trays of a run share.
struct RunShared {
  boost::asio::io_context& io;
  boost::asio::ip::udp::endpoint server;
  std::chrono::milliseconds timeout;
  Clock::time_point sendUntil;  // no exchange begins at or after this time
  ExchangeSlots& slots;
  Tally& tally;
  // One for all exchanges: an answer is read and checked before the next handler runs.
  std::string receiveBuffer = std::string(65536, '\0');
};

struct TrayPlan {
  int number = 1;  // from 1; part of its MessageRC ids
  std::string user;
  bool freshUserEachRequest = false;      // request k polls for user + "-k"
  std::optional<Clock::duration> period;  // none: closed loop
  int messageRcEvery = 0;                 // 0: never
  std::uint64_t requests = 0;             // the most the tray sends; 0: no limit
};

class SimulatedTray {
 public:
  SimulatedTray(RunShared& shared, TrayPlan plan);
  SimulatedTray(const SimulatedTray&) = delete;
  SimulatedTray& operator=(const SimulatedTray&) = delete;

  // The first request is due at `first`.
  void Start(Clock::time_point first);

  // Request number `sequence` (from 1) for UserFor(sequence): a "MessageRC" batch for every
  // messageRcEvery-th, with the id "loadgen-TRAY-SEQUENCE" and the read code; otherwise an
  // empty list request.
  std::string RequestFor(std::uint64_t sequence) const;
  std::string UserFor(std::uint64_t sequence) const;

 private:
  // Whether a request due at `due` is still to be sent: within the run and the tray's count.
  bool MaySend(Clock::time_point due) const;
  void Tick(Clock::time_point due);
  void Begin(Clock::time_point due);

  RunShared& shared_;
  TrayPlan plan_;
  boost::asio::steady_timer ticker_;
  std::uint64_t sequence_ = 0;
};

}  // namespace tellora::tools::loadgen
