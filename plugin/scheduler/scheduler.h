// The periodic tray check: starts the tray for every logged-in user again and
// again, on the schedule in the configuration's Scheduler.Interval
// (schedule.h), so that users who logged in later, or whose tray ended, get
// one. Each run calls the deployment's StartTelloraTray on a thread of its own.
//
// The schedule is read once, by Start; a later configuration reload does not
// change it. A schedule that is not valid, or never runs, is written to the
// log and to standard output, and then nothing runs.
//
// Thread-safety: Start and Stop are called by the owner, from one thread.
// The timer thread and the runs only read the logger, the schedule and the deployment.
#pragma once

#include <memory>
#include <ostream>
#include <thread>

#include "common/log/log.h"
#include "plugin/config/config.h"
#include "plugin/deploy/deployment.h"
#include "plugin/scheduler/clock.h"
#include "plugin/scheduler/runs.h"
#include "plugin/scheduler/schedule.h"

namespace tellora::plugin::scheduler {

// What a scheduler outside production is built with; empty fields take the system's.
struct Environment {
  std::shared_ptr<Clock> clock;  // SystemClock() when empty
  std::ostream* out = nullptr;   // standard output when null
};

class Scheduler {
 public:
  Scheduler(log::LogPtr Logger, config::ConfigPtr Cfg,
            std::shared_ptr<deploy::Deployment> deployment, Environment environment = {});
  ~Scheduler();  // Stop
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Reads the schedule and, when it is valid, starts the timer and returns. Call once.
  void Start();

  // Ends the timer and waits for the runs in progress. The process's scheduler is never
  // stopped; tests and owners that end before the process use this.
  void Stop();

 private:
  void Reject(const Error& error);
  void RunTimer(std::stop_token stop, const Schedule& schedule, Time due);

  const log::LogPtr logger_;
  const config::ConfigPtr cfg_;
  const std::shared_ptr<deploy::Deployment> deployment_;
  const std::shared_ptr<Clock> clock_;
  std::ostream* const out_;
  std::jthread timer_;  // touched by the owner only; Stop requests its stop
  Runs runs_;           // launched on the timer thread, joined by Stop after it
};

}  // namespace tellora::plugin::scheduler
