/*
 * Drives the scheduler with a clock moved by hand and a fake deployment, so that due times are
 * reached by setting the clock. A test takes the timer's due time with NextWait, sets the clock to
 * it and takes the next wait, which the timer begins only after it has launched the run. That
 * order keeps the tests free of races with the timer thread. The last test uses the system clock
 * instead, to show that a stop ends a real wait.
 */
#include "plugin/scheduler/scheduler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/testing.h"
#include "plugin/deploy/deployment_test_support.h"
#include "plugin/scheduler/test_support.h"

namespace tellora::plugin::scheduler {
namespace {

using namespace std::chrono_literals;
using ::tellora::testing::CapturingWriter;
using ::tellora::testing::TestLog;
using test_support::FakeClock;
using test_support::Instant;

config::ConfigPtr ConfigWithInterval(std::string interval) {
  auto cfg = std::make_shared<config::Config>();
  // The scheduler does not read this field; ExecuteMain does, to decide whether to build one.
  cfg->Scheduler.Enable = true;
  cfg->Scheduler.Interval = std::move(interval);
  return cfg;
}

// A scheduler on a fake clock and a fake deployment whose starts run `start`, with its log
// and standard output kept.
struct Fixture {
  explicit Fixture(std::string interval, std::function<std::vector<Error>()> start = {},
                   std::string now = "2024-01-01T00:00:30Z")
      : clock(std::make_shared<FakeClock>(Instant(std::move(now)))),
        deployment(std::make_shared<deploy::test_support::FakeDeployment>()),
        scheduler(TestLog::Make(writer), ConfigWithInterval(std::move(interval)),
                  WithStart(deployment, std::move(start)), {.clock = clock, .out = &out}) {}

  // Puts the start function into the fake from within the initializer list, before the scheduler
  // receives the deployment.
  static std::shared_ptr<deploy::Deployment> WithStart(
      std::shared_ptr<deploy::test_support::FakeDeployment> deployment,
      std::function<std::vector<Error>()> start) {
    deployment->onStart = std::move(start);
    return deployment;
  }

  std::shared_ptr<CapturingWriter> writer = std::make_shared<CapturingWriter>();
  std::ostringstream out;
  std::shared_ptr<FakeClock> clock;
  std::shared_ptr<deploy::test_support::FakeDeployment> deployment;
  // Declared last, so it is destroyed first and its threads end while the stream, the clock and
  // the deployment they use still exist.
  Scheduler scheduler;
};

TEST(SchedulerTest, StartsTheTrayAtEachDueTimeUntilStopped) {
  struct Case {
    std::string interval;
    std::string firstDue;
    std::string secondDue;
  } cases[] = {
      {"CRON_TZ=UTC * * * * *", "2024-01-01T00:01:00Z", "2024-01-01T00:02:00Z"},
      {"@every 1m", "2024-01-01T00:01:30Z", "2024-01-01T00:02:30Z"},
  };
  for (const auto& c : cases) {
    // Declared before the fixture, whose destruction waits for runs that still refer to this
    // channel.
    Chan<int> started(Chan<int>::kUnbounded);
    auto start = [&started] {
      started.Send(1);
      return std::vector<Error>{};
    };
    Fixture f(c.interval, start);
    f.scheduler.Start();
    // The clock starts at 00:00:30. The cron line is due at the next full minute, 00:01:00, while
    // "@every 1m" counts a whole minute from the start and is due at 00:01:30.
    EXPECT_EQ(f.clock->NextWait(), Instant(c.firstDue)) << c.interval;
    // The start itself launches no run; the first one needs the first due time.
    EXPECT_EQ(started.Size(), 0u);

    f.clock->Set(Instant(c.firstDue));
    EXPECT_TRUE(started.ReceiveFor(10s)) << c.interval;
    EXPECT_EQ(f.clock->NextWait(), Instant(c.secondDue)) << c.interval;

    // Stop joins the timer and the runs, so the counts below are final when they are read.
    f.scheduler.Stop();
    EXPECT_EQ(started.Size(), 0u) << "no run after the stop";
    EXPECT_EQ(f.writer->Count("Starting scheduler"), 1);
    EXPECT_EQ(f.writer->Count("Error while"), 0) << "a run without errors writes nothing";
    EXPECT_EQ(f.out.str(), "");
  }
}

TEST(SchedulerTest, ARunThatFailsLogsAllItsErrors) {
  auto start = [] {
    return std::vector<Error>{Error("user alice: launch failed"), Error("user bob: no session")};
  };
  Fixture f("CRON_TZ=UTC * * * * *", start);
  f.scheduler.Start();
  ASSERT_TRUE(f.clock->NextWait());
  f.clock->Set(Instant("2024-01-01T00:01:00Z"));
  // The second wait proves that the run due at 00:01:00 has been launched. Without it, the stop
  // could reach the timer before the launch.
  ASSERT_TRUE(f.clock->NextWait());
  f.scheduler.Stop();  // waits for the run

  // RunOnce formats the whole vector into one entry, so two errors still count as one.
  EXPECT_EQ(f.writer->Count("Error while starting tellora tray: "
                            "[user alice: launch failed user bob: no session]"),
            1);
}

TEST(SchedulerTest, ASlowRunDoesNotHoldUpTheNext) {
  Chan<int> started(Chan<int>::kUnbounded);
  Chan<int> release(0);
  auto start = [&] {
    started.Send(1);
    release.Receive();  // until the channel is closed
    return std::vector<Error>{};
  };
  Fixture f("@every 1m", start);
  f.scheduler.Start();
  const Time first = *f.clock->NextWait();
  f.clock->Set(first);
  ASSERT_TRUE(started.ReceiveFor(10s));
  const auto second = f.clock->NextWait();
  // The first run is still held by the release channel here, yet the timer already waits for
  // 00:02:30, a minute after the first due time of 00:01:30.
  ASSERT_EQ(second, first + 1min);
  f.clock->Set(*second);
  EXPECT_TRUE(started.ReceiveFor(10s)) << "the second run starts while the first still runs";

  // Has to come before Stop, which joins the runs: with the channel still open they would not
  // return and the join would not end.
  release.Close();
  f.scheduler.Stop();
}

TEST(SchedulerTest, AScheduleThatCannotRunIsReportedOnceAndNothingRuns) {
  // The first two intervals fail in parsing. The third parses but has no run, as February never
  // has 30 days. Both kinds end in Reject, with the same prefix in the log and on the output.
  struct Case {
    std::string interval;
    std::string error;
  } cases[] = {
      {"", "empty schedule"},
      {"every minute", "expected 5 fields, found 2: \"every minute\""},
      {"CRON_TZ=UTC 0 0 30 2 *",
       "the schedule has no run within 8 years after 2024-01-01 00:00:30 +0000 UTC"},
  };
  for (const auto& c : cases) {
    Fixture f(c.interval);
    f.scheduler.Start();
    f.scheduler.Stop();

    EXPECT_EQ(f.writer->Count("Error while running scheduler: " + c.error), 1) << c.interval;
    EXPECT_EQ(f.out.str(), "error: " + c.error + "\n");
    // A pending wait would show that a timer thread had been started.
    EXPECT_FALSE(f.clock->WaitPending());
    EXPECT_EQ(f.deployment->starts, 0);
  }
}

TEST(SchedulerTest, TheSystemClockWaitEndsOnStop) {
  auto clock = SystemClock();
  std::stop_source stop;
  EXPECT_TRUE(clock->WaitUntil(clock->Now() - 1s, stop.get_token())) << "already due";
  // The stop may come before the wait begins or during it; in both cases the wait must return
  // false and not last the 24 hours.
  std::jthread stopper([&] { stop.request_stop(); });
  EXPECT_FALSE(clock->WaitUntil(clock->Now() + 24h, stop.get_token()));

  // And a scheduler on the system clock stops while it waits for its first run.
  auto writer = std::make_shared<CapturingWriter>();
  Scheduler scheduler(TestLog::Make(writer), ConfigWithInterval("@every 24h"),
                      std::make_shared<deploy::test_support::FakeDeployment>());
  scheduler.Start();
  scheduler.Stop();
  EXPECT_EQ(writer->Count("Starting scheduler"), 1);
}

}  // namespace
}  // namespace tellora::plugin::scheduler
