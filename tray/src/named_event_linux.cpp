#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <thread>

#include "tray/src/named_event.h"

namespace tellora::tray::app {

struct NamedEventListener::Impl {
  boost::asio::io_context io;
  boost::asio::signal_set signals{io, SIGTERM};
  std::thread watcher;
};

NamedEventListener::NamedEventListener(std::string /*eventName*/, std::function<void()> onEvent)
    : impl_(std::make_unique<Impl>()) {
  impl_->signals.async_wait(
      [onEvent = std::move(onEvent)](const boost::system::error_code& error, int) {
        if (!error) onEvent();
      });
  impl_->watcher = std::thread([this] { impl_->io.run(); });
}

NamedEventListener::~NamedEventListener() {
  impl_->io.stop();
  impl_->watcher.join();
  boost::system::error_code ignored;
  impl_->signals.clear(ignored);  // the default effect again
}

}  // namespace tellora::tray::app
