// Internal helpers of Select: locking several channels without deadlock, and a fair order
// in which to look at the cases. Not thread-safe by themselves; each call has its own.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace tellora::detail {

// Locks a set of mutexes, each once, always in address order, so that two Selects over the
// same channels can't deadlock. Unlocks on destruction.
class LockSet {
 public:
  explicit LockSet(std::vector<std::mutex*> mutexes);
  ~LockSet();
  LockSet(const LockSet&) = delete;
  LockSet& operator=(const LockSet&) = delete;

  void Lock();
  void Unlock();

 private:
  std::vector<std::mutex*> mutexes_;
  bool locked_ = false;
};

// A fresh random permutation of 0..count-1, so that no ready case is preferred over another.
std::vector<std::size_t> RandomOrder(std::size_t count);

}  // namespace tellora::detail
