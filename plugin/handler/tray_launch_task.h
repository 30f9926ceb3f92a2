// Launching the tray off the request path. Request asks for a launch and returns at once; the
// task runs the launch it was given (the deployment's StartTelloraTray, with its failures
// logged) on a thread of its own. A launch may take a while (each session's has a deadline of a few
// seconds, and a user can make their own launch run into it), and the agent's requests, served one
// at a time, never wait for it. Requests made while a launch runs come to one more launch after it,
// not one each.
//
// Thread-safety: Request and WaitUntilIdle may be called from any thread. Destroying the task
// stops it: a launch in progress ends first, requested ones are dropped. mu_ guards
// requested_ and launching_.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tellora::plugin::handler {

class TrayLaunchTask {
 public:
  explicit TrayLaunchTask(std::function<void()> launch);
  TrayLaunchTask(const TrayLaunchTask&) = delete;
  TrayLaunchTask& operator=(const TrayLaunchTask&) = delete;

  // Asks for the tray to be launched for the logged-in users.
  void Request();
  // Returns once every launch requested so far has run.
  void WaitUntilIdle();

 private:
  void Run(std::stop_token stop);

  const std::function<void()> launch_;
  std::mutex mu_;
  std::condition_variable_any changed_;
  bool requested_ = false;  // a launch is asked for and has not begun
  bool launching_ = false;  // a launch runs
  std::jthread task_;       // the last member: stopped and joined before the others go
};

}  // namespace tellora::plugin::handler
