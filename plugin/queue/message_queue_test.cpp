/*
 * Drives a queue through enqueueing, dequeueing, listing, deletion and reply codes, and checks the
 * events it hands out and the lines it logs. The fixture gives each test its own log and a fake
 * clock that the test sets by hand, so expiry and start times can be checked to the second.
 * Dequeueing and listing both move a mark kept per user, which decides what counts as new, so the
 * order of calls within a test matters. The last two tests use real threads and the system clock.
 */
#include "plugin/queue/message_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/system/time_zone.h"
#include "common/testing/testing.h"
#include "plugin/queue/local_date.h"
#include "plugin/queue/test_support.h"

namespace tellora::plugin::queue {
namespace {

using ::tellora::testing::TestLog;
using testing::FakeTime;

// In seconds. Expected times are offsets from it, so an hour after the start is 1900003600.
constexpr std::int64_t kStart = 1900000000;
// Lifetime in seconds of an event enqueued without a payload. A payload brings its own expiration
// date instead.
constexpr std::int64_t kExpiration = 600;

// A year-0 date: that many hours and minutes after the enqueue.
model::DateTime After(int hours, int minutes = 0) { return {0, 1, 1, hours, minutes, 0, 0, 0}; }

// Without a start the message is current at once. With one it stays out of dequeues and listings
// until that time.
model::BaseUIMessage Payload(model::DateTime expiration,
                             std::optional<model::DateTime> start = std::nullopt) {
  model::BaseUIMessage message;
  message.ExpirationDate = expiration;
  message.StartDate = start;
  return message;
}

// The date of 0 is not what readers see: the queue hands the event out with its own key as Date.
// Deletion and reply codes find the message by the "id" parameter.
model::UIEvent Message(const std::string& id) {
  return {"message", 0, false, std::nullopt, model::TextMap{{"id", id}, {"text", "about " + id}}};
}

std::vector<std::string> Ids(const std::vector<model::UIEvent>& events) {
  std::vector<std::string> ids;
  for (const auto& event : events) {
    // An event without parameters is listed by its name. Parameters that lack an "id" would make
    // at() throw and fail the test.
    ids.push_back(event.Parameters ? event.Parameters->at("id") : event.Name);
  }
  return ids;
}

std::vector<bool> NewFlags(const std::vector<model::UIEvent>& events) {
  std::vector<bool> flags;
  for (const auto& event : events) flags.push_back(event.IsNew);
  return flags;
}

using IdList = std::vector<std::string>;

// The queue and the fixture share the clock, so a test can move time after the queue is made.
// Tests enqueue through Put when only the lifetime matters, and build the payload themselves when
// they need a start time or none at all.
class Queue : public ::testing::Test {
 protected:
  std::shared_ptr<MessageQueue> Make(int size = 0) {
    return MessageQueue::CreateMessageQueue(kExpiration, size, time_, "", log_.log,
                                            sys::ZoneNamed("Etc/UTC").value());
  }
  // Enqueues a message valid for `hours` from now.
  void Put(MessageQueue& queue, const std::string& id, int hours = 1) {
    auto payload = Payload(After(hours));
    // A failed ASSERT here leaves only this helper; the calling test runs on and is reported as
    // failed.
    ASSERT_TRUE(queue.EnQueue(Message(id), &payload));
  }

  std::shared_ptr<FakeTime> time_ = std::make_shared<FakeTime>(kStart);
  TestLog log_;
};

TEST_F(Queue, ExpiryIsStrictAndLogged) {
  auto queue = Make();
  Put(*queue, "a", 1);
  // Taken while the message is still alive, because the expiry line logged later names this key.
  const auto key = queue->DeQueue("alice").at(0).Date;

  time_->Set(kStart + 3600);
  EXPECT_EQ(Ids(queue->BuildMessageList("alice")), IdList{"a"});
  EXPECT_EQ(log_.writer->CountStarting(log::kDebug, "Expired"), 0);

  // The end second itself still counts as valid: at 1900003600 the message is listed, at
  // 1900003601 it is gone.
  time_->Set(kStart + 3601);
  EXPECT_TRUE(queue->BuildMessageList("alice").empty());
  EXPECT_EQ(log_.writer->CountExact(log::kDebug, "Expired by time: " + std::to_string(key)), 1);
}

// An empty payload is not the same as a null one: the message is accepted but counts as expired by
// the first dequeue, while a null payload grants the default lifetime.
TEST_F(Queue, AMessageWithoutExpirationDateGoesUnseen) {
  auto queue = Make();
  model::BaseUIMessage undated;
  ASSERT_TRUE(queue->EnQueue(Message("a"), &undated));
  EXPECT_TRUE(queue->DeQueue("alice").empty());
  EXPECT_EQ(log_.writer->CountStarting(log::kDebug, "Expired by time: "), 1);
}

TEST_F(Queue, ControlEventsLiveTheExpirationTime) {
  auto queue = Make();
  ASSERT_TRUE(queue->EnQueue(NewEventWithTime("close"), nullptr));
  // The last valid second is 1900000600; one second later the event is gone.
  time_->Set(kStart + kExpiration);
  EXPECT_EQ(queue->BuildMessageList("alice").size(), 1u);
  time_->Set(kStart + kExpiration + 1);
  EXPECT_TRUE(queue->BuildMessageList("alice").empty());
}

// The key is given when the message becomes current, not when it is enqueued. So "later", though
// enqueued first, is listed after "now" and is new to a user who has already seen "now".
TEST_F(Queue, FutureMessagesBecomeCurrentAtTheirStartWithANewerKey) {
  auto queue = Make();
  auto later = Payload(After(2), After(1));
  ASSERT_TRUE(queue->EnQueue(Message("later"), &later));
  Put(*queue, "now", 3);

  time_->Set(kStart + 3599);
  // This listing also moves alice's mark past "now", which is why "now" is no longer flagged as
  // new below.
  EXPECT_EQ(Ids(queue->BuildMessageList("alice")), IdList{"now"});

  time_->Set(kStart + 3600);
  auto events = queue->BuildMessageList("alice");
  EXPECT_EQ(Ids(events), (IdList{"now", "later"}));
  EXPECT_EQ(NewFlags(events), (std::vector<bool>{false, true}));
  EXPECT_GT(events[1].Date, events[0].Date);
}

TEST_F(Queue, AFutureMessageThatExpiresBeforeItsStartIsDroppedSilently) {
  auto queue = Make();
  auto missed = Payload(After(2), After(1));
  ASSERT_TRUE(queue->EnQueue(Message("missed"), &missed));
  // The message was valid from one to two hours after the start. No call falls in that window, so
  // it never becomes current and no expiry is logged.
  time_->Set(kStart + 3 * 3600);
  EXPECT_TRUE(queue->DeQueue("alice").empty());
  EXPECT_EQ(log_.writer->CountStarting(log::kDebug, "Expired"), 0);
}

TEST_F(Queue, TheOldestGoBeyondTheSizeLimit) {
  auto queue = Make(2);
  Put(*queue, "a");
  Put(*queue, "b");
  // Read before the third message goes in, while "a" is still the first entry.
  const auto oldest = queue->DeQueue("alice").at(0).Date;
  Put(*queue, "c");
  EXPECT_EQ(Ids(queue->BuildMessageList("alice")), (IdList{"b", "c"}));
  EXPECT_EQ(log_.writer->CountStarting(log::kDebug, "Expired by size: "), 1);
  // The count above shows that one message was dropped; this shows that it was "a".
  EXPECT_EQ(log_.writer->CountExact(log::kDebug, "Expired by size: " + std::to_string(oldest)), 1);
}

TEST_F(Queue, SizeZeroOrLessMeansTenThousand) {
  for (int size : {0, -5}) {
    EXPECT_EQ(fmt::Sprintf("%+v", *Make(size)),
              "{Users:0 Messages:0 FutureMessages:0 expirationTime:600 size:10000 fileName:}");
  }
  EXPECT_EQ(fmt::Sprintf("%v", *Make(3)), "{0 0 0 600 3 }");
}

TEST_F(Queue, DeQueueGivesEachUserEachMessageOnceAsNew) {
  auto queue = Make();
  Put(*queue, "a");
  Put(*queue, "b");
  auto first = queue->DeQueue("alice");
  EXPECT_EQ(Ids(first), (IdList{"a", "b"}));
  EXPECT_EQ(NewFlags(first), (std::vector<bool>{true, true}));
  EXPECT_TRUE(queue->DeQueue("alice").empty());

  Put(*queue, "c");
  EXPECT_EQ(Ids(queue->DeQueue("alice")), IdList{"c"});
  // Marks are kept per user, so what alice has taken is still new to bob.
  EXPECT_EQ(Ids(queue->DeQueue("bob")), (IdList{"a", "b", "c"}));
}

TEST_F(Queue, ListingFlagsWhatIsNewerThanTheMarkAndMovesIt) {
  auto queue = Make();
  Put(*queue, "a");
  queue->DeQueue("alice");
  Put(*queue, "b");

  auto listed = queue->BuildMessageList("alice");
  EXPECT_EQ(Ids(listed), (IdList{"a", "b"}));
  EXPECT_EQ(NewFlags(listed), (std::vector<bool>{false, true}));
  // The listing moved the mark past "b", so nothing is left to dequeue.
  EXPECT_TRUE(queue->DeQueue("alice").empty());

  // A second tray of the same user shares the mark: nothing is new for it any more.
  EXPECT_EQ(NewFlags(queue->BuildMessageList("alice")), (std::vector<bool>{false, false}));
  // A user seen for the first time gets everything as new.
  EXPECT_EQ(NewFlags(queue->BuildMessageList("carol")), (std::vector<bool>{true, true}));
}

TEST_F(Queue, ListingRecordsValidToInTheStoredParameters) {
  auto queue = Make();
  Put(*queue, "a", 2);
  // With no parameters there is nowhere to record "ValidTo", and the listing must not create a map
  // for it.
  ASSERT_TRUE(queue->EnQueue({"bare", 0, false, std::nullopt, std::nullopt}, nullptr));

  auto listed = queue->BuildMessageList("alice");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Parameters->at("ValidTo"), std::to_string(kStart + 7200));
  EXPECT_FALSE(listed[1].Parameters.has_value());
  // Stored, so other readers see it too.
  EXPECT_EQ(queue->DeQueue("bob").at(0).Parameters->at("ValidTo"), std::to_string(kStart + 7200));
}

// Changes to a returned event must not reach the stored one, so the second listing still shows the
// old id and no replies.
TEST_F(Queue, HandsOutCopies) {
  auto queue = Make();
  Put(*queue, "a");
  auto events = queue->BuildMessageList("alice");
  (*events[0].Parameters)["id"] = "changed";
  events[0].Replies = model::TextMap{{"x", "y"}};
  auto again = queue->BuildMessageList("alice");
  EXPECT_EQ(Ids(again), IdList{"a"});
  EXPECT_FALSE(again[0].Replies.has_value());
}

TEST_F(Queue, ReplyCodesReplacePerUserAndSitSideBySide) {
  auto queue = Make();
  Put(*queue, "m1");
  auto later = Payload(After(2), After(1));
  ASSERT_TRUE(queue->EnQueue(Message("future"), &later));
  TestLog caller;

  queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "Yes"}, {"UserName", "alice"}},
                                   *caller.log);
  // The second code from the same user replaces the first, so "No" is what remains.
  queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "No"}, {"UserName", "alice"}},
                                   *caller.log);
  queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "_READ_"}, {"UserName", "bob"}},
                                   *caller.log);
  // Only current messages are searched, so a reply to one that has not started yet is logged as
  // not found.
  queue->RegisterMessageReturnCode({{"MessageId", "future"}, {"RC", "Yes"}, {"UserName", "alice"}},
                                   *caller.log);

  // Stored side by side; each user is handed only their own.
  const auto replies = [&](const std::vector<model::UIEvent>& events) {
    EXPECT_EQ(events.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty result must not be indexed.
    return events.empty() ? std::nullopt : events[0].Replies;
  };
  EXPECT_EQ(replies(queue->BuildMessageList("alice")), (model::TextMap{{"alice", "No"}}));
  // Dequeued before bob's listing, which would move his mark and leave nothing to take.
  EXPECT_EQ(replies(queue->DeQueue("bob")), (model::TextMap{{"bob", "_READ_"}}));
  EXPECT_EQ(replies(queue->BuildMessageList("bob")), (model::TextMap{{"bob", "_READ_"}}));
  EXPECT_TRUE(caller.writer->HasExact(log::kInfo, "RegisterMessageReturnCode messageID m1"));
  EXPECT_TRUE(caller.writer->HasExact(
      log::kInfo, "RegisterMessage messageID: m1 with RC: No and userName: alice"));
  EXPECT_TRUE(
      caller.writer->HasExact(log::kError, "RegisterMessageReturnCode message future not found"));
  // The caller's logger, not the queue's.
  EXPECT_EQ(log_.writer->CountStarting(log::kInfo, "RegisterMessage"), 0);
}

// A reply may be free text: no user is handed another's, nor learns that there is one.
TEST_F(Queue, EachUserIsHandedOnlyTheirOwnReply) {
  auto queue = Make();
  Put(*queue, "m1");
  Put(*queue, "m2");
  TestLog caller;
  for (const auto& [user, rc] : {std::pair{"alice", "my own words"}, std::pair{"bob", "Yes"}}) {
    queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", rc}, {"UserName", user}},
                                     *caller.log);
  }
  queue->RegisterMessageReturnCode({{"MessageId", "m2"}, {"RC", "No"}, {"UserName", "bob"}},
                                   *caller.log);
  // Names must match exactly, so "Alice" does not see the reply of "alice". A user without a reply
  // gets no map at all, not an empty one that would hint at other replies.
  const struct {
    std::string user;
    std::optional<model::TextMap> m1, m2;
  } cases[] = {
      {"alice", model::TextMap{{"alice", "my own words"}}, std::nullopt},
      {"bob", model::TextMap{{"bob", "Yes"}}, model::TextMap{{"bob", "No"}}},
      {"carol", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"Alice", std::nullopt, std::nullopt},
  };
  // A braced list is evaluated left to right, which guarantees that the dequeue runs before the
  // listing.
  for (const auto& c : cases) {
    // A dequeue first: the listing moves the mark past both.
    for (const auto& events : {queue->DeQueue(c.user), queue->BuildMessageList(c.user)}) {
      ASSERT_EQ(events.size(), 2u) << c.user;
      EXPECT_EQ(events[0].Replies, c.m1) << c.user;
      EXPECT_EQ(events[1].Replies, c.m2) << c.user;
    }
  }
}

// Each case leaves out one field. The info line is expected even then, with nothing after
// "messageID " when the id itself is missing.
TEST_F(Queue, ReplyCodesWithMissingFieldsAreLoggedAndIgnored) {
  const struct {
    std::map<std::string, std::string> parameters;
    std::string info;
    std::string error;
  } cases[] = {
      {{{"RC", "Yes"}, {"UserName", "alice"}},
       "RegisterMessageReturnCode messageID ",
       "RegisterMessageReturnCode MessageId is missing"},
      {{{"MessageId", "m1"}, {"UserName", "alice"}},
       "RegisterMessageReturnCode messageID m1",
       "RegisterMessageReturnCode RC is missing for messageId m1"},
      {{{"MessageId", "m1"}, {"RC", "Yes"}},
       "RegisterMessageReturnCode messageID m1",
       "RegisterMessageReturnCode UserName is missing for messageId m1"},
  };
  auto queue = Make();
  Put(*queue, "m1");
  for (const auto& c : cases) {
    // A fresh log for each case, so that a line from an earlier one cannot satisfy the checks.
    TestLog caller;
    queue->RegisterMessageReturnCode(c.parameters, *caller.log);
    EXPECT_TRUE(caller.writer->HasExact(log::kInfo, c.info)) << caller.writer->All();
    EXPECT_TRUE(caller.writer->HasExact(log::kError, c.error)) << caller.writer->All();
  }
  EXPECT_FALSE(queue->BuildMessageList("alice").at(0).Replies.has_value());
}

TEST_F(Queue, DeletingRemovesOneCurrentMessageOrElseEveryFutureOne) {
  auto queue = Make();
  Put(*queue, "twice");
  Put(*queue, "twice");
  auto later = Payload(After(3), After(1));
  ASSERT_TRUE(queue->EnQueue(Message("future"), &later));
  ASSERT_TRUE(queue->EnQueue(Message("future"), &later));
  ASSERT_TRUE(queue->EnQueue(Message("kept"), &later));

  queue->DeleteMessage("twice");
  queue->DeleteMessage("future");
  queue->DeleteMessage("nobody");
  // All the future messages are due by now, so any that survived deletion would show up in the
  // listing.
  time_->Set(kStart + 3600);
  EXPECT_EQ(Ids(queue->BuildMessageList("alice")), (IdList{"twice", "kept"}));
}

TEST_F(Queue, ConcurrentWritersAndReadersLoseNothing) {
  auto queue = Make();
  constexpr int kWriters = 4;
  constexpr int kEach = 15;
  std::atomic<int> writersDone{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      // Ids such as "2-7" are unique across writers, so a repeated id means that a message was
      // handed out twice.
      for (int i = 0; i < kEach; ++i) Put(*queue, std::to_string(w) + "-" + std::to_string(i));
      ++writersDone;
    });
  }
  // Sized before the readers start, and each reader touches only its own set, so no lock is
  // needed.
  std::vector<std::set<std::string>> seen(2);
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&, r] {
      const std::string user = "user" + std::to_string(r);
      auto take = [&] {
        for (const auto& id : Ids(queue->DeQueue(user))) EXPECT_TRUE(seen[r].insert(id).second);
      };
      while (writersDone.load() < kWriters) take();
      // A writer may add its last message after a reader's latest dequeue and finish before the
      // loop checks the count. This final dequeue picks up such messages.
      take();
    });
  }
  for (auto& thread : threads) thread.join();
  // Each reader must end with all 4 * 15 = 60 ids.
  for (const auto& ids : seen) EXPECT_EQ(ids.size(), static_cast<std::size_t>(kWriters * kEach));
}

TEST(NewEventWithTime, StampsTheSystemClock) {
  const auto before = std::chrono::system_clock::now();
  auto event = NewEventWithTime("refreshConfig");
  const auto after = std::chrono::system_clock::now();
  // The bounds are cut to whole milliseconds like the event's date. Otherwise a date stamped in
  // the same millisecond as the first reading could seem earlier than it.
  auto millis = [](auto t) {
    return std::chrono::floor<std::chrono::milliseconds>(t).time_since_epoch().count();
  };
  EXPECT_EQ(event.Name, "refreshConfig");
  EXPECT_GE(event.Date, millis(before));
  EXPECT_LE(event.Date, millis(after));
  EXPECT_FALSE(event.IsNew);
  EXPECT_FALSE(event.Replies.has_value());
  ASSERT_TRUE(event.Parameters.has_value());
  // "created" is in whole seconds while Date is in milliseconds: 1900000000123 gives "1900000000".
  EXPECT_EQ(*event.Parameters, (model::TextMap{{"created", std::to_string(event.Date / 1000)}}));
}

}  // namespace
}  // namespace tellora::plugin::queue
