#include "plugin/queue/queue_file.h"

#include <gtest/gtest.h>

namespace tellora::plugin::queue {
namespace {

QueueState SmallQueue() {
  QueueState state;
  state.UserMapping = {{"alice", 1700000000001}, {"bob", 999}};
  state.MessageMap[999] =
      UserMessage{{"close", 999, false, std::nullopt, model::TextMap{{"created", "1"}}}, 1, 2};
  state.MessageMap[1700000000001] =
      UserMessage{{"message", 1700000000001, false, model::TextMap{{"alice", "Yes"}},
                   model::TextMap{{"text", "Hi"}, {"id", "m1"}}},
                  1700000000,
                  1700003600};
  state.FutureMessages.push_back(
      UserMessage{{"message", 0, false, model::TextMap{}, std::nullopt}, 5, 6});
  return state;
}

// Keys of MessageMap in text order ("1700000000001" before "999"), absent maps null, an empty
// map {}, two-space indentation, no trailing line break.
const char* const kSmallQueueFile = R"({
  "UserMapping": {
    "alice": 1700000000001,
    "bob": 999
  },
  "MessageMap": {
    "1700000000001": {
      "Event": {
        "Name": "message",
        "Date": 1700000000001,
        "IsNew": false,
        "Replies": {
          "alice": "Yes"
        },
        "Parameters": {
          "id": "m1",
          "text": "Hi"
        }
      },
      "ValidFrom": 1700000000,
      "ValidTo": 1700003600
    },
    "999": {
      "Event": {
        "Name": "close",
        "Date": 999,
        "IsNew": false,
        "Replies": null,
        "Parameters": {
          "created": "1"
        }
      },
      "ValidFrom": 1,
      "ValidTo": 2
    }
  },
  "FutureMessages": [
    {
      "Event": {
        "Name": "message",
        "Date": 0,
        "IsNew": false,
        "Replies": {},
        "Parameters": null
      },
      "ValidFrom": 5,
      "ValidTo": 6
    }
  ]
})";

TEST(QueueFile, HasTheExactForm) {
  auto text = EncodeQueueFile(SmallQueue());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, kSmallQueueFile);

  auto empty = EncodeQueueFile(QueueState{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty,
            "{\n  \"UserMapping\": {},\n  \"MessageMap\": {},\n  \"FutureMessages\": null\n}");
}

TEST(QueueFile, ReadsBackWhatItWrites) {
  auto state = DecodeQueueFile(kSmallQueueFile);
  ASSERT_TRUE(state) << state.error().Text();
  EXPECT_EQ(*state, SmallQueue());
}

TEST(QueueFile, MissingOrNullCollectionsStayEmptyAndKeysIgnoreCase) {
  QueueState one;
  one.UserMapping = {{"a", 5}};
  one.MessageMap[5] = UserMessage{{"x", 5, false, std::nullopt, std::nullopt}, 1, 2};
  const std::pair<std::string, QueueState> cases[] = {
      {"{}", QueueState{}},
      {"null", QueueState{}},
      {R"({"UserMapping":null,"MessageMap":null,"FutureMessages":null,"Other":1})", QueueState{}},
      {R"({"usermapping":{"a":5},"MESSAGEMAP":{"5":{"event":{"name":"x","date":5},)"
       R"("validFrom":1,"VALIDTO":2}}} )",
       one},
  };
  for (const auto& [text, want] : cases) {
    auto got = DecodeQueueFile(text);
    ASSERT_TRUE(got) << text << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << text;
  }
}

TEST(QueueFile, RejectsTextsThatAreNotAQueue) {
  for (const char* text :
       {"", "{", "{} trailing", "[]", R"({"UserMapping":[]})", R"({"UserMapping":{"a":"1"}})",
        R"({"MessageMap":{"abc":{}}})", R"({"MessageMap":{"5":{"Event":{"Date":"x"}}}})",
        R"({"FutureMessages":[{"ValidTo":1.5}]})"}) {
    auto got = DecodeQueueFile(text);
    EXPECT_FALSE(got) << text;
  }
}

}  // namespace
}  // namespace tellora::plugin::queue
