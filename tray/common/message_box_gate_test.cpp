#include "tray/common/message_box_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace tellora::tray {
namespace {

using namespace std::chrono_literals;

// Long enough for a waiter that should get through to do so on a loaded machine; a waiter
// that should not get through never will, so this only bounds how long a failure takes.
constexpr auto kGetsThrough = 10s;
// How long a blocked waiter is watched for wrongly getting through.
constexpr auto kStaysBlocked = 100ms;

std::future<void> LockAsync(MessageBoxGate& gate) {
  return std::async(std::launch::async, [&gate] { gate.MessageBoxLock(); });
}

TEST(MessageBoxGateTest, ReleaseFromAnotherThreadFreesTheGate) {
  MessageBoxGate gate;
  gate.MessageBoxLock();
  std::async(std::launch::async, [&gate] { gate.MessageBoxUnLock(); }).wait();

  auto again = LockAsync(gate);
  EXPECT_EQ(again.wait_for(kGetsThrough), std::future_status::ready);
  // Taken on one thread, released on this one.
  gate.MessageBoxUnLock();
  EXPECT_EQ(LockAsync(gate).wait_for(kGetsThrough), std::future_status::ready);
}

TEST(MessageBoxGateTest, SecondLockWaitsForARelease) {
  MessageBoxGate gate;
  gate.MessageBoxLock();
  auto second = LockAsync(gate);
  EXPECT_EQ(second.wait_for(kStaysBlocked), std::future_status::timeout);

  std::async(std::launch::async, [&gate] { gate.MessageBoxUnLock(); }).wait();
  EXPECT_EQ(second.wait_for(kGetsThrough), std::future_status::ready);
}

TEST(MessageBoxGateTest, ReleasingAFreeGateLetsOnlyOneLockerThrough) {
  MessageBoxGate gate;
  gate.MessageBoxUnLock();  // free already: nothing happens
  gate.MessageBoxLock();
  gate.MessageBoxUnLock();
  gate.MessageBoxUnLock();  // a second releaser of the same box

  gate.MessageBoxLock();
  auto other = LockAsync(gate);
  EXPECT_EQ(other.wait_for(kStaysBlocked), std::future_status::timeout);

  gate.MessageBoxUnLock();  // lets the waiter go, so the test ends either way
  EXPECT_EQ(other.wait_for(kGetsThrough), std::future_status::ready);
}

TEST(MessageBoxGateTest, AStopRequestEndsAWaitWithoutTakingTheGate) {
  MessageBoxGate gate;
  gate.MessageBoxLock();
  std::stop_source stop;
  auto waiting =
      std::async(std::launch::async, [&] { return gate.MessageBoxLock(stop.get_token()); });
  EXPECT_EQ(waiting.wait_for(kStaysBlocked), std::future_status::timeout);
  stop.request_stop();
  ASSERT_EQ(waiting.wait_for(kGetsThrough), std::future_status::ready);
  EXPECT_FALSE(waiting.get());

  gate.MessageBoxUnLock();
  EXPECT_TRUE(gate.MessageBoxLock(std::stop_source{}.get_token())) << "the gate stayed free";
}

}  // namespace
}  // namespace tellora::tray
