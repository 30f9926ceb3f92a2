/*
 * Checks EncodeQueueFile and DecodeQueueFile against a fixed text, a second encoder and malformed
 * input. TreeEncoded builds the same document with nlohmann::ordered_json, and RandomQueues
 * supplies queues with awkward keys and strings. One test encodes each random queue afresh;
 * another carries a single MessageTexts through a long run of changes to one queue. Decoding is
 * checked on the fixed text, on sparse or null input and on texts it must refuse. The seeds are
 * constants, so a failing round can be repeated.
 */
#include "plugin/queue/queue_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

namespace tellora::plugin::queue {
namespace {

// The event's values stand in the order Name, Date, IsNew, Replies, Parameters. Among the three
// messages are absent, empty and filled maps, so that null, {} and entries all appear in
// kSmallQueueFile.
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

// The document-tree encoder the file was written with before the direct writer: the
// reference the writer must match byte for byte.
std::string TreeEncoded(const QueueState& state) {
  using Ordered = nlohmann::ordered_json;
  // ordered_json keeps insertion order, so the order of these assignments is the field order of
  // the expected text.
  auto message = [](const UserMessage& m) {
    Ordered j = Ordered::object();
    j["Event"] = m.Event;
    j["ValidFrom"] = m.ValidFrom;
    j["ValidTo"] = m.ValidTo;
    return j;
  };
  // Keyed by text, so that iteration gives the order WriteMessageMap gets by sorting. The pointers
  // borrow from state, which outlives this map.
  std::map<std::string, const UserMessage*> byText;
  for (const auto& [key, m] : state.MessageMap) byText.emplace(std::to_string(key), &m);
  Ordered messages = Ordered::object();
  for (const auto& [key, m] : byText) messages[key] = message(*m);
  Ordered future = nullptr;
  if (!state.FutureMessages.empty()) {
    future = Ordered::array();
    for (const auto& m : state.FutureMessages) future.push_back(message(m));
  }
  Ordered root = Ordered::object();
  root["UserMapping"] = Ordered(state.UserMapping);
  root["MessageMap"] = messages;
  root["FutureMessages"] = future;
  // Non-ASCII text stays as it is because ensure_ascii is false. Invalid UTF-8 becomes U+FFFD; the
  // default error handler would throw on it.
  return root.dump(2, ' ', false, Ordered::error_handler_t::replace);
}

class RandomQueues {
 public:
  QueueState Next() {
    QueueState state;
    for (int i = Count(4); i > 0; --i) state.UserMapping[Text()] = Number();
    for (int i = Count(6); i > 0; --i) state.MessageMap[Number()] = Message();
    for (int i = Count(3); i > 0; --i) state.FutureMessages.push_back(Message());
    return state;
  }

 private:
  // Both ends are possible: Count(4) gives 0 to 4, so a collection may come out empty.
  int Count(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }
  // Keys of every length and sign, so that text order and number order differ.
  std::int64_t Number() {
    // At most 18 factors of ten: 10^18 fits in 64 bits, 10^19 would not. With digits at 0 the
    // limit stays 1 and the value is 0 or 1.
    const int digits = Count(18);
    std::int64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    const std::int64_t value = std::uniform_int_distribution<std::int64_t>(0, limit)(random_);
    return Count(5) == 0 ? -value : value;
  }
  // Plain letters mostly, with quotes, escapes, control bytes, non-ASCII and invalid UTF-8.
  std::string Text() {
    static const std::string pieces[] = {"a", "Zq",   " ", "\"",   "\\",   "\n",          "\x01",
                                         "é", "日本", "😀", "\xff", "\xc3", "\xed\xa0\x80"};
    std::string text;
    for (int i = Count(6); i > 0; --i) text += pieces[Count(std::size(pieces) - 1)];
    return text;
  }
  // Absent one time in four, otherwise up to three entries and possibly none, since null and {}
  // are written differently.
  std::optional<model::TextMap> Map() {
    if (Count(3) == 0) return std::nullopt;
    model::TextMap map;
    for (int i = Count(3); i > 0; --i) map[Text()] = Text();
    return map;
  }
  UserMessage Message() {
    return UserMessage{{Text(), Number(), Count(1) == 1, Map(), Map()}, Number(), Number()};
  }

  std::mt19937_64 random_{20261216};
};

TEST(QueueFile, RandomQueuesAreWrittenAsTheDocumentTreeWroteThem) {
  RandomQueues queues;
  for (int round = 0; round < 2000; ++round) {
    const QueueState state = queues.Next();
    auto text = EncodeQueueFile(state);
    ASSERT_TRUE(text);
    ASSERT_EQ(*text, TreeEncoded(state)) << "round " << round;
  }
}

// Kept texts change nothing: a queue saved again and again while its messages change, are
// replaced under their key, come and go, is written as a fresh encoding writes it.
TEST(QueueFile, KeptMessageTextsWriteWhatAFreshEncodingWrites) {
  RandomQueues queues;
  MessageTexts texts;
  QueueState state = queues.Next();
  std::mt19937 random(5);
  // Needs a non-empty MessageMap, as a remainder by zero is undefined. The loop calls it only
  // after an empty map has been sent on to the next round.
  const auto anyKey = [&] {
    auto at = state.MessageMap.begin();
    std::advance(at, random() % state.MessageMap.size());
    return at;
  };
  const auto setEntry = [](std::optional<model::TextMap>& map, const std::string& name,
                           const std::string& value) {
    if (!map) map.emplace();
    (*map)[name] = value;
  };
  for (int save = 0; save < 300; ++save) {
    const auto kept = EncodeQueueFile(state, &texts);
    ASSERT_TRUE(kept);
    ASSERT_EQ(*kept, TreeEncoded(state)) << "save " << save;
    const auto change = random() % 5;
    if (change == 4 || state.MessageMap.empty()) {  // new messages
      // merge leaves keys that are already present as they are, so this only adds messages.
      state.MessageMap.merge(queues.Next().MessageMap);
      continue;
    }
    const auto at = anyKey();
    UserMessage& message = at->second;
    // save differs in each round, so the message no longer equals the kept one and has to be
    // encoded again.
    if (change == 0) setEntry(message.Event.Replies, "user", std::to_string(save));  // a reply
    // This changes an entry named "ValidTo" in the event's parameters, not the message's own
    // ValidTo field.
    if (change == 1) setEntry(message.Event.Parameters, "ValidTo", std::to_string(save));
    // After the erase, message refers to nothing; the one branch below that uses it needs change
    // to be 3.
    if (change == 2) state.MessageMap.erase(at);  // expired or deleted
    if (change == 3) {                            // another message under a key already used
      const auto fresh = queues.Next().MessageMap;
      if (!fresh.empty()) message = fresh.begin()->second;
    }
  }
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
  // The last text ends in a space, which is allowed after the value, and leaves out IsNew, Replies
  // and Parameters, which keep their defaults.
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

// Covers broken syntax, text after the value, wrong types at the top and deeper down, and the key
// "abc", which is good JSON but is refused by KeyNumber.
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
