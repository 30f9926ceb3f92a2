/*
 * Tests waiting on several channels: which case is reported, how fairly it is chosen, and what
 * closing or a timeout does. The position of a RecvCase in the call is the index of the result,
 * and the checks rely on that order. The last test sets several Selects against each other on
 * shared channels and accounts for every value.
 */
#include "common/chan/select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tellora {
namespace {

using namespace std::chrono_literals;

constexpr auto kGenerous = 30s;

TEST(Select, TakesTheReadyCase) {
  Chan<int> a(1);
  Chan<std::string> b(1);
  b.Send("ready");
  auto got = Select(RecvCase(a), RecvCase(b));
  ASSERT_EQ(got.index(), 1u);
  EXPECT_EQ(std::get<1>(got), "ready");
  EXPECT_EQ(b.Size(), 0u);
}

TEST(Select, WaitsForWhicheverChannelASenderUses) {
  // Held by shared_ptr, unlike the other two, so both ways of building a RecvCase are used. Its
  // buffer lets the sender finish without waiting, while the capacity 0 channels make it wait for
  // the Select.
  auto stop = MakeChan<bool>(2);
  Chan<int> numbers(0);
  Chan<std::string> texts(0);
  for (int round = 0; round < 30; ++round) {
    std::thread sender([&, round] {
      if (round % 3 == 0) numbers.Send(round);
      if (round % 3 == 1) texts.Send(std::to_string(round));
      if (round % 3 == 2) stop->Send(true);
    });
    auto got = SelectFor(kGenerous, RecvCase(stop), RecvCase(numbers), RecvCase(texts));
    // Joining before the Select would hang in the hand-off rounds, because that Send returns only
    // after its value is taken.
    sender.join();
    ASSERT_TRUE(got.has_value());
    switch (round % 3) {
      case 0:
        ASSERT_EQ(got->index(), 1u);
        EXPECT_EQ(std::get<1>(*got), round);
        break;
      case 1:
        ASSERT_EQ(got->index(), 2u);
        EXPECT_EQ(std::get<2>(*got), std::to_string(round));
        break;
      default:
        ASSERT_EQ(got->index(), 0u);
        EXPECT_EQ(std::get<0>(*got), true);
    }
  }
}

TEST(Select, ChoosesAmongReadyCasesWithoutPriority) {
  constexpr int kRounds = 1000;
  // Room for every value, so filling the channels on this one thread never blocks.
  Chan<int> first(kRounds);
  Chan<int> second(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    first.Send(i);
    second.Send(i);
  }
  int picks[2] = {0, 0};
  // Before the last round at most 999 values have left either channel, so neither runs empty. A
  // fair choice has a standard deviation of about 16 picks, which puts the limit of 300 far
  // outside chance.
  for (int i = 0; i < kRounds; ++i) ++picks[Select(RecvCase(first), RecvCase(second)).index()];
  // Both are ready every round; a bias-free choice lands near 500 each.
  EXPECT_GT(picks[0], 300);
  EXPECT_GT(picks[1], 300);
}

TEST(Select, AClosedChannelIsReadyWithNothing) {
  Chan<int> open(0);
  Chan<int> closed(0);
  closed.Close();
  // No sender uses the first channel, so only the closed one can end this wait.
  auto got = Select(RecvCase(open), RecvCase(closed));
  ASSERT_EQ(got.index(), 1u);
  EXPECT_EQ(std::get<1>(got), std::nullopt);
}

TEST(Select, CloseWakesAWaitingSelect) {
  Chan<int> a(0);
  Chan<int> b(0);
  // Whether Close comes before the Select looks or after it has parked, the result is index 1 with
  // nullopt.
  std::thread closer([&] { b.Close(); });
  auto got = SelectFor(kGenerous, RecvCase(a), RecvCase(b));
  closer.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->index(), 1u);
}

TEST(Select, DeadlinePassesWhenNothingArrivesAndLeavesNoReceiverBehind) {
  Chan<int> a(0);
  Chan<std::string> b(0);
  EXPECT_EQ(TrySelect(RecvCase(a), RecvCase(b)), std::nullopt);
  EXPECT_EQ(SelectFor(20ms, RecvCase(a), RecvCase(b)), std::nullopt);
  // A receiver left parked would swallow these hand-offs.
  EXPECT_FALSE(a.TrySend(1));
  EXPECT_FALSE(b.TrySend("lost"));
}

// Competing Selects over the same hand-off channels: every value is taken exactly once.
TEST(Select, CompetingSelectsLoseAndDuplicateNothing) {
  constexpr int kPerProducer = 3000;
  constexpr int kProducers = 4;
  // Capacity 0 matters here: a finished Send means its value was taken. With buffers, a consumer
  // that leaves at the first closed channel could abandon values still waiting in the other.
  Chan<int> even(0);
  Chan<int> odd(0);
  std::vector<std::vector<int>> seen(3);
  std::vector<std::thread> consumers;
  for (auto& mine : seen) {
    consumers.emplace_back([&] {
      for (;;) {
        auto got = Select(RecvCase(even), RecvCase(odd));
        // Both alternatives have the same type, so they must be read by index rather than by type.
        auto value = got.index() == 0 ? std::get<0>(got) : std::get<1>(got);
        if (!value) return;  // closed: every send has completed by then
        mine.push_back(*value);
      }
    });
  }
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      // Each producer covers its own range, 3000 to 5999 for p = 1, and parity picks the channel,
      // so both channels see traffic from every producer.
      for (int i = p * kPerProducer; i < (p + 1) * kPerProducer; ++i) (i % 2 ? odd : even).Send(i);
    });
  }
  for (auto& producer : producers) producer.join();
  even.Close();
  odd.Close();
  for (auto& consumer : consumers) consumer.join();

  std::vector<int> all;
  for (const auto& mine : seen) all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kProducers * kPerProducer));
  // Equality with 0 to 11999 after sorting rules out a lost value hidden by a duplicate.
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<int>(i));
}

}  // namespace
}  // namespace tellora
