// The platform's way to ask the tray to stop from outside. On macOS there is none and
// the listener does nothing; on Linux it is the termination signal (SIGTERM), which a
// session ending or the plugin's removal sends.
// Thread-safety: construct and destroy on one thread; the callback runs on a task of
// the listener's own, at most once.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tellora::tray::app {

class NamedEventListener {
 public:
  NamedEventListener(std::string eventName, std::function<void()> onEvent);
  ~NamedEventListener();
  NamedEventListener(const NamedEventListener&) = delete;
  NamedEventListener& operator=(const NamedEventListener&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tellora::tray::app
