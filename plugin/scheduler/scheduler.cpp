/*
 * Start parses the interval, counts the schedule from the clock's present time and hands it with
 * its first due time to a timer thread. That thread waits for a due time, launches the run on a
 * thread apart and asks the schedule for the next time, until it is stopped or the schedule has
 * none left. Stop ends the timer first and joins the runs second, so that no run can be launched
 * behind the join.
 */
#include "plugin/scheduler/scheduler.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/format/format.h"

namespace tellora::plugin::scheduler {

namespace {

// Entries of the periodic check carry no transaction id, and error entries no code.
constexpr std::string_view kNoTransaction;
constexpr std::string_view kNoCode;

Error NoRunError(Time after) {
  return Error(
      fmt::Sprintf("the schedule has no run within %d years after %v", kSearchYears, after));
}

struct Plan {
  Schedule schedule;
  Time firstRun;
};

// The schedule counted from `now`, and its first run.
Result<Plan> MakePlan(std::string_view interval, Time now) {
  auto parsed = Parse(interval);
  if (!parsed) return Fail(parsed.error());
  Schedule schedule = parsed->StartingAt(now);
  auto first = schedule.Next(now);
  // A schedule can parse and still have no run, such as "0 0 30 2 *" for 30 February; it fails
  // here, before a timer thread exists.
  if (!first) return Fail(NoRunError(now));
  return Plan{schedule, *first};
}

void RunOnce(deploy::Deployment& deployment, log::Log& logger) {
  const std::vector<Error> errors = deployment.StartTelloraTray();
  if (errors.empty()) return;
  logger.Error(kNoTransaction, kNoCode, "Error while starting tellora tray: %v", errors);
}

}  // namespace

Scheduler::Scheduler(log::LogPtr Logger, config::ConfigPtr Cfg,
                     std::shared_ptr<deploy::Deployment> deployment, Environment environment)
    : logger_(std::move(Logger)),
      cfg_(std::move(Cfg)),
      deployment_(std::move(deployment)),
      clock_(environment.clock ? std::move(environment.clock) : SystemClock()),
      out_(environment.out ? environment.out : &std::cout) {}

Scheduler::~Scheduler() { Stop(); }

void Scheduler::Start() {
  logger_->Info(kNoTransaction, "Starting scheduler");
  auto plan = MakePlan(cfg_->Scheduler.Interval, clock_->Now());
  if (!plan) {
    Reject(plan.error());
    return;
  }
  // The closure owns the plan, so the schedule that RunTimer takes by reference lives as long as
  // the thread does.
  timer_ = std::jthread([this, plan = std::move(*plan)](std::stop_token stop) {
    RunTimer(std::move(stop), plan.schedule, plan.firstRun);
  });
}

void Scheduler::Stop() {
  timer_.request_stop();
  // The timer is not joinable when Start rejected the schedule or an earlier Stop has joined it,
  // and joining it then would throw.
  if (timer_.joinable()) timer_.join();
  runs_.JoinAll();
}

void Scheduler::Reject(const Error& error) {
  logger_->Error(kNoTransaction, kNoCode, "Error while running scheduler: %v", error);
  *out_ << fmt::Sprintf("error: %v\n", error) << std::flush;
}

void Scheduler::RunTimer(std::stop_token stop, const Schedule& schedule, Time due) {
  while (clock_->WaitUntil(due, stop)) {
    // The run shares ownership of the logger and the deployment and does not use the scheduler
    // itself.
    runs_.Launch([logger = logger_, deployment = deployment_] { RunOnce(*deployment, *logger); });
    // From the later of the due time and now: a run is never repeated, and runs missed
    // while the computer slept are not made up.
    const Time from = std::max(due, clock_->Now());
    // With "* * * * *" in UTC, a run due at 00:01:00 and a clock that reads 00:05:10 on waking,
    // the count goes on from 00:05:10 and the next run is due at 00:06:00.
    auto next = schedule.Next(from);
    if (!next) {
      logger_->Error(kNoTransaction, kNoCode, "Error while running scheduler: %v",
                     NoRunError(from));
      return;
    }
    due = *next;
  }
}

}  // namespace tellora::plugin::scheduler
