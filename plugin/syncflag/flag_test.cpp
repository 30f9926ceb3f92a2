#include "plugin/syncflag/flag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/chan/chan.h"
#include "common/chan/stop_wait.h"
#include "plugin/syncflag/wait_group.h"

namespace tellora::plugin::syncflag {
namespace {

// Tasks waiting in each of the ways a task waits: on a channel, in a pause, and one that
// takes its token only after the flag was set.
TEST(Flag, SetEndsEveryWaitOfEveryTask) {
  Flag flag;
  WaitGroup running;
  Chan<int> work(0);
  std::vector<std::jthread> tasks;
  running.Add(2);
  tasks.emplace_back([&running, &work, stop = flag.Token()] {
    EXPECT_EQ(work.Receive(stop), std::nullopt);
    running.Done();
  });
  tasks.emplace_back([&running, stop = flag.Token()] {
    EXPECT_TRUE(StopRequestedWithin(stop, std::chrono::hours(1)));
    running.Done();
  });
  flag.Set();
  running.Wait();
  EXPECT_TRUE(flag.IsSet());
  EXPECT_TRUE(flag.Token().stop_requested()) << "a task that starts late still sees the stop";
}

TEST(Flag, SettingAgainChangesNothing) {
  Flag flag;
  EXPECT_FALSE(flag.IsSet());
  flag.Set();
  flag.Set();
  flag.Set();
  EXPECT_TRUE(flag.IsSet());
}

TEST(WaitGroup, WaitReturnsOnlyWhenEveryCountIsGone) {
  WaitGroup group;
  group.Add(2);
  std::atomic<int> finished = 0;
  std::thread first([&] {
    finished++;
    group.Done();
  });
  std::thread second([&] {
    finished++;
    group.Done();
  });
  group.Wait();
  EXPECT_EQ(finished.load(), 2);
  first.join();
  second.join();
}

}  // namespace
}  // namespace tellora::plugin::syncflag
