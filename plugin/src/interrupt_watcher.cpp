/*
 * Waits for SIGINT on a thread that runs its own io_context, so the callback runs as ordinary code
 * and not inside a signal handler.
 */
#include "plugin/src/interrupt_watcher.h"

#include <csignal>

namespace tellora::plugin {

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt) : signals_(io_, SIGINT) {
  signals_.async_wait([onInterrupt = std::move(onInterrupt)](boost::system::error_code ec, int) {
    // A cancelled wait completes with an error code and must not count as an interrupt.
    if (!ec) onInterrupt();
  });
  // Started after the wait is registered, because run returns at once when there is no work.
  watcher_ = std::thread([this] { io_.run(); });
}

InterruptWatcher::~InterruptWatcher() {
  boost::system::error_code ignored;
  signals_.cancel(ignored);
  io_.stop();
  watcher_.join();
}

}  // namespace tellora::plugin
