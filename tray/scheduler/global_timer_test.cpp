/*
 * Drives GlobalTimer with real clocks and threads and judges it by callback counts and captured
 * log lines. SetGlobalTimer blocks until its timer fires or is cancelled, so tests that cancel arm
 * on a second thread, wait for the "Setting timer" line and only then stop or arm again. Tests
 * where the timer fires quickly mostly call it directly. A short delay replaces the standard ten
 * minutes except where the real delay is under test.
 */
#include "tray/scheduler/global_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "common/testing/testing.h"

namespace tellora::tray::scheduler {
namespace {

using namespace std::chrono_literals;
using testing::CapturingWriter;

constexpr auto kShortDelay = 50ms;
// Only a safety net so a broken timer fails the test instead of hanging it.
constexpr auto kGenerous = 10s;

// Captures entries and lets a test wait until one appears, instead of sleeping.
class NotifyingWriter : public CapturingWriter {
 public:
  // The entry is stored before the lock is taken and waiters are woken. A waiter that checked too
  // early is then either already waiting and gets the wake-up, or has yet to check and finds the
  // entry.
  Status Write(std::string_view entry) override {
    Status status = CapturingWriter::Write(entry);
    std::lock_guard lock(mu_);
    written_.notify_all();
    return status;
  }

  // The condition is checked before waiting, so an entry written earlier counts too. Returns false
  // if the text has not appeared within kGenerous.
  bool WaitFor(std::string_view text) {
    std::unique_lock lock(mu_);
    return written_.wait_for(lock, kGenerous, [&] { return Has(text); });
  }

 private:
  std::mutex mu_;
  std::condition_variable written_;
};

struct TimerTest : ::testing::Test {
  std::shared_ptr<NotifyingWriter> writer = std::make_shared<NotifyingWriter>();
  log::LogPtr log = testing::TestLog::Make(writer);

  // Arms on a thread of its own, as the message task does, and returns that thread's end.
  std::future<void> ArmAsync(GlobalTimer& timer, std::string id, std::chrono::nanoseconds span,
                             Callback callBack) {
    // Id, span and callback are copied into the thread, but the timer is held by reference and
    // must outlive the wait. The returned future must be kept: destroying it blocks until the
    // thread ends, which would make the call synchronous.
    return std::async(std::launch::async,
                      [&timer, id, span, callBack] { timer.SetGlobalTimer(id, span, callBack); });
  }

  // Entries of a level whose message is exactly `message` (for errors: code, blank, text).
  int Exact(const log::LogLevel& level, std::string_view message) const {
    return writer->CountExact(level, message);
  }
  int Info(std::string_view message) const { return Exact(log::kInfo, message); }
};

// Holds the counter by reference, so it must outlive the timer's wait. It is atomic because the
// callback may run on another thread than the test's.
Callback Counting(std::atomic<int>& calls) {
  return [&calls]() -> Status {
    ++calls;
    return {};
  };
}

TEST_F(TimerTest, FiresAfterSpanPlusDelayAndCallsBackOnce) {
  GlobalTimer timer(log, kShortDelay);
  std::atomic<int> calls = 0;
  const auto start = std::chrono::steady_clock::now();
  timer.SetGlobalTimer("txn-1", 30ms, Counting(calls));

  // 30ms span + 50ms delay. Only the lower bound is checked, since a busy machine may wake the
  // thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Info("Setting timer for expiration duration: 80ms"), 1);
  EXPECT_EQ(Info("Timer expired, calling callback function"), 1);
  EXPECT_EQ(Info("Timer cancelled"), 0);
  // Every line carries the caller's transaction id.
  for (const auto& entry : writer->Entries()) EXPECT_NE(entry.find("txn-1"), std::string::npos);
}

TEST_F(TimerTest, SpansAtOrBelowMinusTheDelayFireAtOnce) {
  struct Case {
    std::chrono::nanoseconds span;
    std::string logged;
  };
  // The logged value is the sum, even when negative: -1h + 50ms is -59m59.95s. A sum of zero or
  // less makes the deadline "now", so the wait ends at once.
  const Case cases[] = {
      {-20ms, "Setting timer for expiration duration: 30ms"},  // the delay still counts
      {-kShortDelay, "Setting timer for expiration duration: 0s"},
      {-1h, "Setting timer for expiration duration: -59m59.95s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    writer->Clear();
    GlobalTimer timer(log, kShortDelay);
    std::atomic<int> calls = 0;
    timer.SetGlobalTimer("txn", c.span, Counting(calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Info(c.logged), 1);
  }
}

TEST_F(TimerTest, FarPastSpanFiresAtOnceEvenWithTheRealDelay) {
  GlobalTimer timer(log);
  std::atomic<int> calls = 0;
  // A validity end that does not read as a number gives a span of minus "now".
  auto done = ArmAsync(timer, "txn", -std::chrono::seconds(1'700'000'000), Counting(calls));
  // The ten-minute delay cannot lift this span above zero. If it did, the wait would outlast
  // kGenerous and fail here.
  ASSERT_EQ(done.wait_for(kGenerous), std::future_status::ready);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, RealDelayIsAddedToTheSpan) {
  GlobalTimer timer(log);
  std::atomic<int> calls = 0;
  auto done = ArmAsync(timer, "txn", 5s, Counting(calls));
  // 5s + the standard 10 minutes; the test reads the sum from the log and then stops the timer
  // instead of waiting it out.
  ASSERT_TRUE(writer->WaitFor("Setting timer for expiration duration: 10m5s"));
  timer.StopGlobalTimer("txn");
  ASSERT_EQ(done.wait_for(kGenerous), std::future_status::ready);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Info("Timer cancelled"), 1);
}

// A message valid until 9999-12-31 (a common "never") arms with its remaining seconds: far
// more than the timer's unit can hold. It waits the longest the timer can, never wraps around.
TEST_F(TimerTest, FarFutureSpansWaitTheLongestTheTimerCan) {
  using std::chrono::seconds;
  // 251,605,300,799 seconds, while 64-bit nanoseconds end at about 9,223,372,036.85 seconds.
  const seconds untilTheYear9999(253'402'300'799 - 1'797'000'000);
  // The last value is the first whole second past the nanosecond limit.
  for (const seconds span : {untilTheYear9999, seconds::max(), seconds(9'223'372'037)}) {
    SCOPED_TRACE(span.count());
    // Without this, the previous round's line would satisfy WaitFor before this round's timer is
    // armed, and the counts of 1 would be wrong.
    writer->Clear();
    GlobalTimer timer(log);
    std::atomic<int> calls = 0;
    // Calls the timer with seconds directly: ArmAsync takes nanoseconds, and converting these
    // spans for it would overflow before the timer could limit them.
    auto done =
        std::async(std::launch::async, [&] { timer.SetGlobalTimer("txn", span, Counting(calls)); });
    ASSERT_TRUE(writer->WaitFor("Setting timer for expiration duration"));
    // This is nanoseconds::max(): the span is capped there, and adding the ten-minute delay stays
    // at the cap.
    EXPECT_EQ(Info("Setting timer for expiration duration: 2562047h47m16.854775807s"), 1)
        << writer->All();
    timer.StopGlobalTimer("txn");
    ASSERT_EQ(done.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Info("Timer cancelled"), 1);
  }
}

TEST_F(TimerTest, ArmingAgainCancelsTheFirstWait) {
  GlobalTimer timer(log, kShortDelay);
  std::atomic<int> first = 0;
  std::atomic<int> second = 0;
  auto firstDone = ArmAsync(timer, "first", 20s, Counting(first));
  // The line is logged while the timer's lock is held, and the lock is released only after the new
  // timer is recorded. Once it is seen, the next arming or stop must find the first timer, even if
  // its thread has not begun to wait.
  ASSERT_TRUE(writer->WaitFor("Setting timer for expiration duration"));

  // Runs on the test's thread and returns after its 50ms delay, having cancelled the first wait on
  // the way.
  timer.SetGlobalTimer("second", 0s, Counting(second));

  ASSERT_EQ(firstDone.wait_for(kGenerous), std::future_status::ready);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Info("Timer cancelled"), 1);
  EXPECT_EQ(Info("Cancelling existing global timer Context"), 1);
  EXPECT_EQ(Info("Stopping existing global timer before setting a new one"), 1);
  EXPECT_EQ(Info("Timer expired, calling callback function"), 1);
}

TEST_F(TimerTest, StopBeforeFiringEndsTheWaitWithoutCallingBack) {
  GlobalTimer timer(log, kShortDelay);
  std::atomic<int> calls = 0;
  auto done = ArmAsync(timer, "txn", 20s, Counting(calls));
  ASSERT_TRUE(writer->WaitFor("Setting timer for expiration duration"));

  timer.StopGlobalTimer("txn");

  // The 20s span is longer than kGenerous, so the wait can end in time only through the stop.
  ASSERT_EQ(done.wait_for(kGenerous), std::future_status::ready);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Info("Stopping global timer"), 1);
  EXPECT_EQ(Info("Cancelling global timer context"), 1);
  EXPECT_EQ(Info("Timer cancelled"), 1);
}

TEST_F(TimerTest, StopWhenNothingIsArmedLogsNothing) {
  GlobalTimer timer(log, kShortDelay);
  timer.StopGlobalTimer("txn");
  EXPECT_TRUE(writer->Entries().empty());
}

// A fired timer stays recorded, so the first stop still logs its two lines, although there is no
// wait left to cancel.
TEST_F(TimerTest, StopAfterFiringLogsBothLinesOnceAndCallsNothing) {
  GlobalTimer timer(log, kShortDelay);
  std::atomic<int> calls = 0;
  timer.SetGlobalTimer("txn", 0s, Counting(calls));
  // Drops the lines of the firing, so the count of 2 below covers the stops alone.
  writer->Clear();

  timer.StopGlobalTimer("txn");
  timer.StopGlobalTimer("txn");  // the fired record is gone after the first stop

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(writer->Entries().size(), 2u);
  EXPECT_EQ(Info("Stopping global timer"), 1);
  EXPECT_EQ(Info("Cancelling global timer context"), 1);
}

// The second arming finds the fired record and logs a cancellation, but the first wait has already
// returned, so "Timer cancelled" is not logged.
TEST_F(TimerTest, ArmingAfterFiringReplacesTheFiredRecord) {
  GlobalTimer timer(log, kShortDelay);
  std::atomic<int> calls = 0;
  timer.SetGlobalTimer("txn", 0s, Counting(calls));
  timer.SetGlobalTimer("txn", 0s, Counting(calls));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Info("Cancelling existing global timer Context"), 1);
  EXPECT_EQ(Info("Timer cancelled"), 0);
}

// The callback's error goes to the log only; SetGlobalTimer returns nothing to its caller.
TEST_F(TimerTest, CallbackErrorIsLogged) {
  GlobalTimer timer(log, kShortDelay);
  timer.SetGlobalTimer("txn", 0s, []() -> Status { return Fail("gate already open"); });
  EXPECT_EQ(Exact(log::kError, "GlobalTimerErr Error in callback: gate already open"), 1);
}

// Calling an empty std::function would throw, so the timer must check for one after logging the
// expiry.
TEST_F(TimerTest, AbsentCallbackFiresQuietly) {
  GlobalTimer timer(log, kShortDelay);
  timer.SetGlobalTimer("txn", 0s, Callback());
  EXPECT_EQ(Info("Timer expired, calling callback function"), 1);
  EXPECT_EQ(writer->Count("ERROR"), 0);
}

}  // namespace
}  // namespace tellora::tray::scheduler
