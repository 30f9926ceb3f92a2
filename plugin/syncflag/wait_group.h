// Counts running long-running tasks so that shutdown can wait for them.
// Thread-safety: every operation may be called from any task.
#pragma once

#include <condition_variable>
#include <mutex>

namespace tellora::plugin::syncflag {

class WaitGroup {
 public:
  void Add(int delta = 1);
  void Done() { Add(-1); }
  // Returns once the count is zero.
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable zero_;
  int count_ = 0;  // guarded by mutex_
};

// Holds one count of a wait group for the life of a scope.
class WaitGroupCount {
 public:
  explicit WaitGroupCount(WaitGroup& group) : group_(group) { group_.Add(); }
  ~WaitGroupCount() { group_.Done(); }
  WaitGroupCount(const WaitGroupCount&) = delete;
  WaitGroupCount& operator=(const WaitGroupCount&) = delete;

 private:
  WaitGroup& group_;
};

}  // namespace tellora::plugin::syncflag
