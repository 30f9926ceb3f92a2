/*
 * One thread sleeps until requested_ is set, then runs the launch without holding the lock, so
 * that Request never waits for it.
 */
#include "plugin/handler/tray_launch_task.h"

namespace tellora::plugin::handler {

TrayLaunchTask::TrayLaunchTask(std::function<void()> launch)
    : launch_(std::move(launch)), task_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

void TrayLaunchTask::Request() {
  std::lock_guard lock(mu_);
  requested_ = true;
  changed_.notify_all();
}

void TrayLaunchTask::WaitUntilIdle() {
  std::unique_lock lock(mu_);
  changed_.wait(lock, [this] { return !requested_ && !launching_; });
}

void TrayLaunchTask::Run(std::stop_token stop) {
  std::unique_lock lock(mu_);
  while (changed_.wait(lock, stop, [this] { return requested_; })) {
    // Cleared before the launch, so that a request made during it brings another round.
    requested_ = false;
    launching_ = true;
    lock.unlock();
    launch_();
    lock.lock();
    launching_ = false;
    changed_.notify_all();
  }
}

}  // namespace tellora::plugin::handler
