// Turns the first SIGINT into a call of `onInterrupt` on a task of its own.
// Construction subscribes to the signal, destruction unsubscribes and
// restores the default effect. Other signals keep their default effect.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <functional>
#include <thread>

namespace tellora::plugin {

class InterruptWatcher {
 public:
  explicit InterruptWatcher(std::function<void()> onInterrupt);
  ~InterruptWatcher();
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

 private:
  boost::asio::io_context io_;
  boost::asio::signal_set signals_;
  std::thread watcher_;
};

}  // namespace tellora::plugin
