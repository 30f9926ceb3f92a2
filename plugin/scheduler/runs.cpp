/*
 * Starts each job on its own thread and reaps the finished ones through a flag shared with that
 * thread.
 */
#include "plugin/scheduler/runs.h"

#include <algorithm>

namespace tellora::plugin::scheduler {

void Runs::Launch(std::function<void()> job) {
  std::erase_if(runs_, [](Run& run) {
    // Set after the job returns, so the join below waits only for the thread to wind down.
    if (!run.finished->load(std::memory_order_acquire)) return false;
    run.thread.join();
    return true;
  });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([job = std::move(job), finished] {
    job();
    finished->store(true, std::memory_order_release);
  });
  runs_.push_back(Run{std::move(thread), std::move(finished)});
}

void Runs::JoinAll() {
  for (auto& run : runs_) run.thread.join();
  runs_.clear();
}

}  // namespace tellora::plugin::scheduler
