/*
 * Checks which message may appear, when the next one becomes urgent, and how a full queue treats
 * its sender. The first two tests call the free functions with a fixed time, so they never wait.
 * The last one runs a real queue with room for one message and ends the sender's wait from a
 * second thread.
 */
#include "tray/events/held_messages.h"

#include <gtest/gtest.h>

#include "common/testing/testing.h"

namespace tellora::tray::events {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kNow = 1'700'000'000;

// The end goes only into the struct, not into the event's parameters, so Add finds no "ValidTo"
// when it is given just the event.
PendingMessage Pending(std::string id, std::optional<std::int64_t> validTo) {
  model::UIEvent event;
  event.Name = "message";
  event.Parameters = model::TextMap{{"id", std::move(id)}};
  return PendingMessage{.event = std::move(event), .validTo = validTo};
}

// A negative span gives an end in the past.
std::optional<std::int64_t> EndsIn(std::chrono::seconds span) { return kNow + span.count(); }

TEST(ShowableIndex, ChoosesWhatMayAppearNow) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::int64_t>> ends;  // one per pending message, arrival order
    bool held;
    std::chrono::seconds urgency;
    std::optional<std::size_t> expected;
  };
  // With a 15 minute window, an end in 16 minutes becomes urgent 60 seconds after kNow, and an end
  // in 15 minutes exactly at kNow.
  const std::vector<Case> cases{
      {"nothing waits", {}, false, 15min, std::nullopt},
      {"not held: the oldest, whatever its end", {EndsIn(2h), EndsIn(1min)}, false, 15min, 0},
      {"held, no end", {std::nullopt}, true, 15min, std::nullopt},
      {"held, ends later", {EndsIn(16min)}, true, 15min, std::nullopt},
      {"held, ends at the window's edge", {EndsIn(15min)}, true, 15min, 0},
      {"held: the first urgent one, not the oldest",
       {EndsIn(1h), EndsIn(5min), EndsIn(1min)},
       true,
       15min,
       1},
      {"held, already expired: taken (and dropped when shown)", {EndsIn(-5s)}, true, 15min, 0},
      {"held, no urgency window, ends now", {EndsIn(0s)}, true, 0s, 0},
      {"held, no urgency window, ends in a second", {EndsIn(1s)}, true, 0s, std::nullopt},
  };
  for (const Case& c : cases) {
    std::deque<PendingMessage> pending;
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
      pending.push_back(Pending(std::to_string(i), c.ends[i]));
    }
    EXPECT_EQ(ShowableIndex(pending, kNow, c.held, c.urgency), c.expected) << c.name;
  }
}

TEST(NextUrgentAt, IsTheEarliestEndLessTheWindow) {
  std::deque<PendingMessage> pending;
  EXPECT_EQ(NextUrgentAt(pending, 15min), std::nullopt);
  pending.push_back(Pending("a", std::nullopt));
  EXPECT_EQ(NextUrgentAt(pending, 15min), std::nullopt);
  pending.push_back(Pending("b", EndsIn(2h)));
  pending.push_back(Pending("c", EndsIn(1h)));
  // The message ending in one hour decides, although it was added last: 3600 - 900 = 2700 seconds,
  // which is 45 minutes.
  EXPECT_EQ(NextUrgentAt(pending, 15min), kNow + 45 * 60);
  EXPECT_EQ(NextUrgentAt(pending, 0s), kNow + 60 * 60);
}

TEST(HeldMessages, AFullQueueHoldsTheSenderUntilStopped) {
  testing::TestLog log;
  // No interruption state is set, so nothing is held and TakeShowable can take the message at
  // once.
  HeldMessages held(HeldMessages::Settings{.log = log.log,
                                           .nowSeconds = [] { return kNow; },
                                           .showHeldCount = [](int) {},
                                           .capacity = 1});
  std::stop_source stop;
  ASSERT_TRUE(held.Add(Pending("a", std::nullopt).event, stop.get_token()));
  // The stop may come before or during the second Add; the queue is full either way, so the result
  // is the same.
  std::jthread stopper([&] { stop.request_stop(); });
  EXPECT_FALSE(held.Add(Pending("b", std::nullopt).event, stop.get_token()));
  // Taking one makes room.
  ASSERT_TRUE(held.TakeShowable().has_value());
  // This token can never be stopped, so Add would block for good if taking a message had not made
  // room.
  EXPECT_TRUE(held.Add(Pending("b", std::nullopt).event, std::stop_token{}));
}

}  // namespace
}  // namespace tellora::tray::events
