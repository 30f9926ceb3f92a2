#include <csignal>

#include "common/system/signal_watcher.h"
#include "tray/src/named_event.h"

namespace tellora::tray::app {

struct NamedEventListener::Impl {
  explicit Impl(std::function<void()> onEvent) : watcher(SIGTERM, std::move(onEvent)) {}
  sys::SignalWatcher watcher;
};

NamedEventListener::NamedEventListener(std::string /*eventName*/, std::function<void()> onEvent)
    : impl_(std::make_unique<Impl>(std::move(onEvent))) {}

NamedEventListener::~NamedEventListener() = default;

}  // namespace tellora::tray::app
