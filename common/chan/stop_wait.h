// Pauses that end early when a stop is requested: the sleep of a task stopped through a
// std::stop_token. Every long-lived task pauses with these (or waits on a channel with its
// token, chan.h), never with a plain sleep, so that a stop request reaches it at once.
// Thread-safe: each call waits on its own condition.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace tellora {

// Waits until `until` or until `stop` is requested; true when the stop was requested.
template <class Clock, class Duration>
bool StopRequestedBy(const std::stop_token& stop, std::chrono::time_point<Clock, Duration> until) {
  std::mutex mutex;
  std::condition_variable_any wakeup;
  std::unique_lock lock(mutex);
  wakeup.wait_until(lock, stop, until, [] { return false; });
  return stop.stop_requested();
}

template <class Rep, class Period>
bool StopRequestedWithin(const std::stop_token& stop, std::chrono::duration<Rep, Period> wait) {
  return StopRequestedBy(stop, std::chrono::steady_clock::now() +
                                   std::chrono::ceil<std::chrono::steady_clock::duration>(wait));
}

}  // namespace tellora
