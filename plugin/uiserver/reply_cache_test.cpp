#include "plugin/uiserver/reply_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plugin/uiserver/test_support.h"

namespace tellora::plugin::uiserver {
namespace {

model::UIMessage MessageNumbered(std::size_t number) {
  model::UIEvent event{"message", 1000, number % 2 == 0, std::nullopt,
                       model::TextMap{{"id", "m" + std::to_string(number)}}};
  return {{event}, "endpoint", "auth"};
}

// Whatever the order of requests, a reply is the compressed encoding of its own message, and
// a message met again while still kept is not compressed again.
TEST(ReplyCache, EveryReplyIsItsOwnMessageAndTheLatestFewAreNotBuiltAgain) {
  std::vector<model::UIMessage> messages;
  for (std::size_t i = 0; i < ReplyCache::kKept + 2; ++i) messages.push_back(MessageNumbered(i));
  ReplyCache cache;

  const std::string* firstBuilt = &*cache.Zipped(messages[0]);
  for (std::size_t i = 1; i < ReplyCache::kKept; ++i) cache.Zipped(messages[i]);
  EXPECT_EQ(&*cache.Zipped(messages[0]), firstBuilt);

  std::mt19937 random(11);
  for (int request = 0; request < 300; ++request) {
    const auto& message = messages[random() % messages.size()];
    const auto& zipped = cache.Zipped(message);
    ASSERT_TRUE(zipped) << zipped.error().Text();
    const auto text = testing::Gunzip(*zipped);
    ASSERT_TRUE(text) << text.error().Text();
    ASSERT_EQ(*text, model::EncodeUIMessage(message)) << "request " << request;
  }
}

}  // namespace
}  // namespace tellora::plugin::uiserver
