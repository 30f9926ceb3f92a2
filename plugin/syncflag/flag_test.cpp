#include "plugin/syncflag/flag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugin/syncflag/wait_group.h"

namespace tellora::plugin::syncflag {
namespace {

TEST(Flag, SetStopsEverySubscribedTask) {
  Flag flag;
  WaitGroup running;
  std::vector<std::thread> tasks;
  for (int i = 0; i < 3; ++i) {
    running.Add();
    tasks.emplace_back([&running, stop = flag.Subscribe()] {
      stop->Receive();
      running.Done();
    });
  }
  flag.Set();
  running.Wait();
  for (auto& task : tasks) task.join();
}

TEST(Flag, ThreeSetsNeverWaitEvenWhenNobodyListens) {
  Flag flag;
  StopQueue stop = flag.Subscribe();
  flag.Set();
  flag.Set();
  flag.Set();  // the queue is full: this one must not block
  EXPECT_EQ(stop->Size(), 2u);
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
