// Runs work on the application's main thread for callers on any thread, and stops
// doing so for good once ended (the event loop is over or about to be).
//
// Thread-safety: every operation may be called from any thread. A caller off the
// main thread waits until its work has run or has been dropped by End; the main
// thread never waits for anyone.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace tellora::tray::qt {

class MainThread {
 public:
  // Construct on the main thread, once the application object exists.
  MainThread();
  ~MainThread();
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  // Runs `work` on the main thread and returns when it has run (at once when the
  // caller is the main thread). False, without running it, once ended; work still
  // queued when End comes is dropped and its caller released.
  bool Run(const std::function<void()>& work);
  // Queues `work` for the main thread and returns at once; dropped once ended.
  void Post(std::function<void()> work);
  // From now on nothing runs; releases every caller still waiting.
  void End();
  bool Ended() const { return ended_.load(); }
  bool OnMainThread() const;

 private:
  std::unique_ptr<QObject> context_;  // receives the queued work
  std::mutex postMu_;                 // makes "not ended, then queued" one step
  std::atomic<bool> ended_{false};
};

}  // namespace tellora::tray::qt
