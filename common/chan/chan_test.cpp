/*
 * Tests one channel at a time, from plain calls on a single thread, through pairs of blocked
 * threads, to several producers and consumers at once. The threaded tests don't force which side
 * arrives first: the expected result holds for either order. Receives that could hang on a defect
 * mostly use a generous timeout, so that a broken channel fails the test instead of blocking it.
 */
#include "common/chan/chan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tellora {
namespace {

using namespace std::chrono_literals;

// Long enough never to expire on a loaded machine; only bounds a test that has gone wrong.
constexpr auto kGenerous = 30s;

TEST(Chan, BufferedKeepsOrderAndRefusesBeyondCapacity) {
  Chan<int> chan(3);
  EXPECT_TRUE(chan.TrySend(1));
  EXPECT_TRUE(chan.TrySend(2));
  EXPECT_TRUE(chan.Send(3));
  // Three values fill the buffer and no receiver is parked, so nothing can take the fourth.
  EXPECT_FALSE(chan.TrySend(4));
  EXPECT_EQ(chan.Size(), 3u);
  EXPECT_EQ(chan.Receive(), 1);
  EXPECT_EQ(chan.TryReceive(), 2);
  EXPECT_EQ(chan.Receive(), 3);
  EXPECT_EQ(chan.TryReceive(), std::nullopt);
  EXPECT_EQ(chan.Size(), 0u);
}

TEST(Chan, SendersBlockedOnAFullBufferFollowItsValuesInOrder) {
  Chan<int> chan(2);
  chan.Send(1);
  chan.Send(2);
  std::thread sender([&] {
    chan.Send(3);
    chan.Send(4);
  });
  std::vector<int> got;
  // A Send that finds the buffer full parks. The next receive takes the oldest value and moves the
  // parked one to the back of the buffer: with 1 and 2 buffered and 3 parked, it returns 1 and
  // leaves 2, 3.
  for (int i = 0; i < 4; ++i) got.push_back(*chan.ReceiveFor(kGenerous));
  sender.join();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Chan, HandOffCompletesOnlyWhenTheValueIsTaken) {
  Chan<std::string> chan(0);
  // With capacity 0 the empty buffer already counts as full, so a value can go only to a parked
  // receiver.
  EXPECT_FALSE(chan.TrySend("nobody receives"));
  EXPECT_EQ(chan.TryReceive(), std::nullopt);

  std::atomic<bool> sent{false};
  std::thread sender([&] {
    EXPECT_TRUE(chan.Send("hello"));
    sent = true;
  });
  // Give a Send that wrongly buffers the chance to return.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(sent);
  EXPECT_EQ(chan.Size(), 0u);
  EXPECT_EQ(chan.ReceiveFor(kGenerous), "hello");
  sender.join();
  EXPECT_TRUE(sent);
}

TEST(Chan, HandOffReachesAReceiverThatWaitsFirst) {
  Chan<int> chan(0);
  std::optional<int> got;
  std::thread receiver([&] { got = chan.ReceiveFor(kGenerous); });
  // If the receiver has not parked yet, this Send parks instead and the receiver takes the value
  // straight from it.
  EXPECT_TRUE(chan.Send(5));
  receiver.join();
  EXPECT_EQ(got, 5);
}

TEST(Chan, UnboundedNeverRefuses) {
  Chan<int> chan(Chan<int>::kUnbounded);
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(chan.TrySend(i));
  EXPECT_EQ(chan.Size(), 20000u);
  EXPECT_EQ(chan.Receive(), 0);
}

TEST(Chan, ClosedChannelDrainsThenEndsAndRefusesSends) {
  Chan<int> chan(3);
  chan.Send(1);
  chan.Send(2);
  chan.Close();
  chan.Close();
  EXPECT_TRUE(chan.Closed());
  EXPECT_FALSE(chan.TrySend(3));
  EXPECT_FALSE(chan.Send(3));
  EXPECT_EQ(chan.Receive(), 1);
  EXPECT_EQ(chan.ReceiveFor(kGenerous), 2);
  EXPECT_EQ(chan.Receive(), std::nullopt);
  EXPECT_EQ(chan.TryReceive(), std::nullopt);
}

TEST(Chan, CloseReleasesBlockedSendersAndReceivers) {
  Chan<int> handOff(0);
  Chan<int> empty(1);
  // Both results start with the opposite of what is expected, so the checks fail if a thread never
  // stores its outcome.
  bool sendResult = true;
  std::optional<int> received = 0;
  std::thread sender([&] { sendResult = handOff.Send(1); });
  std::thread receiver([&] { received = empty.Receive(); });
  // Close may run before or after the threads block. A later Send or Receive finds the channel
  // closed and gives the same result as one that was woken.
  handOff.Close();
  empty.Close();
  sender.join();
  receiver.join();
  EXPECT_FALSE(sendResult);
  EXPECT_EQ(received, std::nullopt);
}

TEST(Chan, ReceiveWithADeadlineTimesOutOrGetsALateValue) {
  Chan<int> chan(0);
  EXPECT_EQ(chan.ReceiveFor(20ms), std::nullopt);
  EXPECT_EQ(chan.ReceiveUntil(std::chrono::steady_clock::now() - 1s), std::nullopt);
  EXPECT_FALSE(chan.Closed());
  // The timed-out receivers are gone: nobody takes a hand-off now.
  EXPECT_FALSE(chan.TrySend(1));

  std::thread sender([&] { chan.Send(9); });
  EXPECT_EQ(chan.ReceiveFor(kGenerous), 9);
  sender.join();
}

struct Traffic {
  std::size_t capacity;
  int producers;
  int consumers;
};

class ChanTraffic : public testing::TestWithParam<Traffic> {};

// Every value arrives exactly once, and each consumer sees each producer's values in order.
TEST_P(ChanTraffic, LosesAndDuplicatesNothing) {
  constexpr int kPerProducer = 5000;
  const Traffic traffic = GetParam();
  auto chan = MakeChan<int>(traffic.capacity);
  // Sized once and never resized, so the references the consumer threads hold to their own vectors
  // stay valid.
  std::vector<std::vector<int>> seen(traffic.consumers);
  std::vector<std::thread> consumers;
  for (auto& mine : seen) {
    consumers.emplace_back([chan, &mine] {
      while (auto value = chan->Receive()) mine.push_back(*value);
    });
  }
  std::vector<std::thread> producers;
  for (int p = 0; p < traffic.producers; ++p) {
    producers.emplace_back([chan, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        // The value carries its producer: producer 2 at i = 7 sends 10007, and 10007 / 5000 gives
        // 2 again.
        int value = p * kPerProducer + i;
        // Even steps go straight to the blocking Send; odd ones try TrySend first and fall back
        // when refused, which mixes both paths. TrySend gets a copy, so the value is still intact
        // for Send.
        if (i % 2 == 0 || !chan->TrySend(value)) {
          ASSERT_TRUE(chan->Send(value));
        }
      }
    });
  }
  for (auto& producer : producers) producer.join();
  // Closing must wait for the producers, since a Send on a closed channel returns false. It must
  // also precede joining the consumers, whose loops end only at nullopt.
  chan->Close();
  for (auto& consumer : consumers) consumer.join();

  std::vector<int> all;
  for (const auto& mine : seen) {
    // Starts at -1 so that value 0, the first from producer 0, counts as an increase.
    std::vector<int> last(traffic.producers, -1);
    for (int value : mine) {
      EXPECT_GT(value, last[value / kPerProducer]);
      last[value / kPerProducer] = value;
    }
    all.insert(all.end(), mine.begin(), mine.end());
  }
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(traffic.producers * kPerProducer));
  // The size alone would accept one lost value offset by one duplicate; comparing the sorted
  // values with 0, 1, 2 and so on does not.
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<int>(i));
}

// Covers the hand-off, the smallest buffer, a moderate one, and one where senders never wait.
INSTANTIATE_TEST_SUITE_P(Capacities, ChanTraffic,
                         testing::Values(Traffic{0, 4, 4}, Traffic{1, 3, 2}, Traffic{16, 4, 3},
                                         Traffic{Chan<int>::kUnbounded, 2, 4}));

}  // namespace
}  // namespace tellora
