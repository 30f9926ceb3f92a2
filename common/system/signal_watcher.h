// Turns the first delivery of one signal into a call of `onSignal`, on a task the watcher
// owns. Construction takes the signal over from its default effect; destruction stops the
// task (its stop token ends the wait), joins it and gives the signal its default effect back.
// Thread-safety: construct and destroy on one thread; the callback runs at most once, on the
// watcher's task.
#pragma once

#include <functional>
#include <memory>

namespace tellora::sys {

class SignalWatcher {
 public:
  SignalWatcher(int signalNumber, std::function<void()> onSignal);
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tellora::sys
