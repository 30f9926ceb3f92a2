/*
 * Sends the requests of simulated trays over UDP and books how each one ended. A tray's timer
 * leads to Begin, which counts and builds the request and asks ExchangeSlots for a slot; once it
 * has one, an Exchange sends the request and waits for an answer or the deadline. End gives the
 * slot back before it calls `done`, which in closed loop posts the tray's next Begin. Handlers
 * share the tally and the receive buffer without locks, so they must all run on one thread.
 */
#include "tools/loadgen/tray_client.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <memory>
#include <utility>

#include "tools/loadgen/wire.h"

namespace tellora::tools::loadgen {
namespace {

namespace asio = boost::asio;
using asio::ip::udp;
using boost::system::error_code;

// The socket's receive buffer, as the tray sets it: room for the largest answer.
constexpr int kReceiveBufferBytes = 65507;

// One request and its answer on a socket of its own. Ends exactly once, through the answer,
// the deadline or a socket error, and then gives its slot back and calls `done`.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  Exchange(RunShared& shared, Clock::time_point due, std::function<void()> done)
      : shared_(shared),
        socket_(shared.io),
        deadline_(shared.io),
        due_(due),
        done_(std::move(done)) {}

  void Run(const std::string& request) {
    error_code ec;
    // Connecting opens the socket and binds it to an ephemeral port, as the tray does.
    socket_.connect(shared_.server, ec);
    if (!ec) socket_.set_option(asio::socket_base::receive_buffer_size(kReceiveBufferBytes), ec);
    // OnReadable relies on this: a receive that finds nothing has to return would_block instead of
    // stalling the only thread.
    if (!ec) socket_.non_blocking(true, ec);
    if (!ec) socket_.send(asio::buffer(request), 0, ec);
    // No wait has been started yet, so the exchange ends right here, inside Run, and `done` is
    // called before Run returns.
    if (ec) return OnSocketError(ec);
    deadline_.expires_after(shared_.timeout);
    // The handlers hold the shared pointer that keeps the exchange alive after Run returns, so it
    // has to be created by make_shared.
    deadline_.async_wait([self = shared_from_this()](const error_code& e) { self->OnDeadline(e); });
    AwaitAnswer();
  }

 private:
  void AwaitAnswer() {
    socket_.async_wait(udp::socket::wait_read,
                       [self = shared_from_this()](const error_code& e) { self->OnReadable(e); });
  }

  void OnReadable(const error_code& waitError) {
    // Closing the socket in End makes a pending wait complete with an error; without this check a
    // lost exchange would be counted as failed too.
    if (ended_) return;
    if (waitError) return OnSocketError(waitError);
    error_code ec;
    std::string& buffer = shared_.receiveBuffer;
    const std::size_t size = socket_.receive(asio::buffer(buffer), 0, ec);
    if (ec == asio::error::would_block) return AwaitAnswer();
    if (ec) return OnSocketError(ec);
    // Taken before CheckAnswer, so that unzipping and parsing don't count as latency.
    const auto latency = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - due_);
    Tally& tally = shared_.tally;
    if (Status ok = CheckAnswer(std::string_view(buffer.data(), size)); ok) {
      ++tally.answered;
      tally.latencyMicros.push_back(latency.count());
    } else {
      if (tally.malformed++ == 0) tally.firstMalformed = ok.error().Text();
    }
    End();
  }

  void OnDeadline(const error_code& ec) {
    // Cancelling can't call back a handler that is already queued without an error, so `ended_`
    // keeps an answered exchange from being counted as lost as well.
    if (ended_ || ec == asio::error::operation_aborted) return;
    ++shared_.tally.lost;
    End();
  }

  void OnSocketError(const error_code& ec) {
    Tally& tally = shared_.tally;
    if (tally.failed++ == 0) tally.firstFailure = ec.message();
    End();
  }

  void End() {
    ended_ = true;
    error_code ignored;
    deadline_.cancel();
    socket_.close(ignored);
    // The slot goes back first, so a start already waiting gets it ahead of the next request of
    // this tray.
    shared_.slots.Release();
    done_();
  }

  RunShared& shared_;
  udp::socket socket_;
  asio::steady_timer deadline_;
  Clock::time_point due_;
  std::function<void()> done_;
  bool ended_ = false;
};

}  // namespace

// A limit of 0 becomes 1: with no slot at all every start would wait for a release that never
// comes.
ExchangeSlots::ExchangeSlots(asio::io_context& io, std::size_t limit)
    : io_(io), free_(limit == 0 ? 1 : limit) {}

// Runs `start` before returning when a slot is free. Whoever gets a slot must call Release once
// for it.
void ExchangeSlots::Acquire(std::function<void()> start) {
  if (free_ > 0) {
    --free_;
    start();
    return;
  }
  ++delayed_;
  waiting_.push_back(std::move(start));
}

// The slot passes straight to the longest waiting start; posting it keeps a chain of
// failing starts from nesting ever deeper.
void ExchangeSlots::Release() {
  if (waiting_.empty()) {
    ++free_;
    return;
  }
  asio::post(io_, std::move(waiting_.front()));
  waiting_.pop_front();
}

SimulatedTray::SimulatedTray(RunShared& shared, TrayPlan plan)
    : shared_(shared), plan_(std::move(plan)), ticker_(shared.io) {}

void SimulatedTray::Start(Clock::time_point first) {
  ticker_.expires_at(first);
  ticker_.async_wait([this, first](const error_code& ec) {
    if (ec || !MaySend(first)) return;
    if (plan_.period) {
      Tick(first);
    } else {
      // A closed loop has no schedule to keep, so a timer that fires late doesn't add to the
      // latency.
      Begin(Clock::now());
    }
  });
}

std::string SimulatedTray::RequestFor(std::uint64_t sequence) const {
  const std::string user = UserFor(sequence);
  // With messageRcEvery 3, requests 3, 6 and 9 carry an event; request 6 of tray 2 has the id
  // "loadgen-2-6".
  const auto every = static_cast<std::uint64_t>(plan_.messageRcEvery);
  if (every == 0 || sequence % every != 0) return BuildRequest(user, {});
  const std::string id = "loadgen-" + std::to_string(plan_.number) + "-" + std::to_string(sequence);
  return BuildRequest(user, {MessageRcEvent(id, user, std::string(kReadReply))});
}

std::string SimulatedTray::UserFor(std::uint64_t sequence) const {
  if (!plan_.freshUserEachRequest) return plan_.user;
  return plan_.user + "-" + std::to_string(sequence);
}

bool SimulatedTray::MaySend(Clock::time_point due) const {
  // `sequence_` counts the requests already begun, so a limit of 3 lets them through at 0, 1 and
  // 2.
  return due < shared_.sendUntil && (plan_.requests == 0 || sequence_ < plan_.requests);
}

// Open loop: requests are due at fixed times whatever became of the earlier ones.
void SimulatedTray::Tick(Clock::time_point due) {
  if (!MaySend(due)) return;
  Begin(due);
  // Reckoned from the due time, not from now, so delays don't add up: with a period of 100 ms, a
  // tick due at 100 that runs at 130 is followed by one due at 200.
  const Clock::time_point next = due + *plan_.period;
  ticker_.expires_at(next);
  ticker_.async_wait([this, next](const error_code& ec) {
    if (!ec) Tick(next);
  });
}

void SimulatedTray::Begin(Clock::time_point due) {
  // Counted and numbered when due, even if the start then has to wait for a slot.
  ++shared_.tally.sent;
  std::string request = RequestFor(++sequence_);
  shared_.slots.Acquire([this, due, request = std::move(request)] {
    auto done = [this] {
      if (plan_.period || !MaySend(Clock::now())) return;
      // Posted because `done` may be called from within Run: when sends keep failing, a direct
      // call would nest Begin ever deeper.
      asio::post(shared_.io, [this] { Begin(Clock::now()); });
    };
    std::make_shared<Exchange>(shared_, due, std::move(done))->Run(request);
  });
}

}  // namespace tellora::tools::loadgen
