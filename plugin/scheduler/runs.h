// Jobs on threads of their own, so that a slow job never holds up the next.
// Every thread is joined by the owner: finished ones when the next job starts,
// the others in JoinAll.
// Thread-safety: Launch and JoinAll are called by one thread at a time.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tellora::plugin::scheduler {

class Runs {
 public:
  Runs() = default;
  ~Runs() { JoinAll(); }
  Runs(const Runs&) = delete;
  Runs& operator=(const Runs&) = delete;

  void Launch(std::function<void()> job);
  // Waits for every job launched so far.
  void JoinAll();

 private:
  struct Run {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::vector<Run> runs_;
};

}  // namespace tellora::plugin::scheduler
