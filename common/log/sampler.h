// Thins out JSON entries to a standard stream: of the entries of one level within one
// second, the first 100 pass and after that every 100th.
// Thread-safety: Admit may be called from any thread; instances made by With share one.
#pragma once

#include <chrono>
#include <map>
#include <mutex>

namespace tellora::log::internal {

class Sampler {
 public:
  static constexpr int kFirst = 100;
  static constexpr int kThereafter = 100;

  bool Admit(int level_order, std::chrono::system_clock::time_point now) {
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    std::lock_guard lock(mu_);
    Count& count = counts_[level_order];
    if (count.second != second) count = {second, 0};
    const int n = ++count.entries;
    return n <= kFirst || (n - kFirst) % kThereafter == 0;
  }

 private:
  struct Count {
    std::chrono::sys_seconds second;
    int entries = 0;
  };
  std::mutex mu_;
  std::map<int, Count> counts_;  // guarded by mu_; by level order
};

}  // namespace tellora::log::internal
