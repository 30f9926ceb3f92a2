/*
 * Locks a group of mutexes in one global order and produces shuffled index lists.
 */
#include "common/chan/select_support.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace tellora::detail {

LockSet::LockSet(std::vector<std::mutex*> mutexes) : mutexes_(std::move(mutexes)) {
  std::sort(mutexes_.begin(), mutexes_.end(), std::less<>());
  // Sorting has made duplicates adjacent. Dropping them matters because locking the same
  // std::mutex twice from one thread is undefined behaviour.
  mutexes_.erase(std::unique(mutexes_.begin(), mutexes_.end()), mutexes_.end());
  Lock();
}

LockSet::~LockSet() {
  if (locked_) Unlock();
}

void LockSet::Lock() {
  for (auto* mutex : mutexes_) mutex->lock();
  locked_ = true;
}

// Clearing locked_ keeps the destructor from unlocking again after an explicit Unlock.
void LockSet::Unlock() {
  for (auto it = mutexes_.rbegin(); it != mutexes_.rend(); ++it) (*it)->unlock();
  locked_ = false;
}

std::vector<std::size_t> RandomOrder(std::size_t count) {
  // One engine per thread, seeded on first use, needs no locking.
  thread_local std::minstd_rand engine{std::random_device{}()};
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), engine);
  return order;
}

}  // namespace tellora::detail
