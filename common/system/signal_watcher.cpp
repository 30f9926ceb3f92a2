/*
 * Waits for one signal on a thread of its own, which runs an io_context until the signal arrives
 * or a stop is requested.
 */
#include "common/system/signal_watcher.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <stop_token>
#include <thread>

namespace tellora::sys {

struct SignalWatcher::Impl {
  explicit Impl(int signalNumber) : signals(io, signalNumber) {}
  ~Impl() {
    watcher.request_stop();
    watcher.join();
    boost::system::error_code ignored;
    signals.clear(ignored);  // the default effect again
  }

  boost::asio::io_context io;
  boost::asio::signal_set signals;
  std::jthread watcher;
};

SignalWatcher::SignalWatcher(int signalNumber, std::function<void()> onSignal)
    : impl_(std::make_unique<Impl>(signalNumber)) {
  // Queued before the thread starts: run returns at once when it has no work. The wait isn't
  // renewed, so later deliveries call nothing.
  impl_->signals.async_wait(
      [onSignal = std::move(onSignal)](const boost::system::error_code& error, int) {
        if (!error) onSignal();
      });
  impl_->watcher = std::jthread([io = &impl_->io](std::stop_token stop) {
    std::stop_callback onStop(stop, [io] { io->stop(); });
    io->run();
  });
}

SignalWatcher::~SignalWatcher() = default;

}  // namespace tellora::sys
