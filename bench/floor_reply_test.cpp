/*
 * Checks that the fixed reply unpacks to its source text and fits a datagram, and that the
 * generated JSON lists the sample messages. The expected events come from the same corpus
 * functions that fill the queue, so these tests cover the path through queue and encoder, not the
 * sample wording.
 */
#include "bench/floor_reply.h"

#include <gtest/gtest.h>

#include <random>

#include "bench/corpus.h"
#include "common/gzip/gzip.h"
#include "model/tellora/ui_event.h"
#include "plugin/listeners/listeners.h"

namespace tellora::bench {
namespace {

std::string LongReply() {
  std::string json = "{\"Events\":[";
  for (int i = 0; i < 3000; ++i)
    json += "{\"Name\":\"message\",\"Date\":" + std::to_string(i) + "},";
  // Overwrites the comma after the last event with the closing bracket.
  json.back() = ']';
  return json + "}";
}

TEST(FloorReply, UnpacksToExactlyTheJsonGiven) {
  for (const std::string& json :
       {std::string(),
        std::string("{\"Events\":null,\"EndpointID\":\"\",\"HelpDeskChatAuth\":\"\"}"),
        LongReply()}) {
    const auto reply = MakeFloorReply(json);
    ASSERT_TRUE(reply) << reply.error().Text();
    EXPECT_EQ(reply->json, json);
    // The plain header of the plugin's replies: gzip magic, deflate, no flags, no time.
    ASSERT_GE(reply->zipped.size(), 18U);
    // The explicit length 8 is needed: without it the string would end at the first zero byte.
    EXPECT_EQ(reply->zipped.substr(0, 8), std::string("\x1f\x8b\x08\0\0\0\0\0", 8));
    const auto unzipped = gzip::Unzip(reply->zipped);
    ASSERT_TRUE(unzipped) << unzipped.error().Text();
    EXPECT_EQ(*unzipped, json);
  }
}

TEST(FloorReply, RefusesAReplyNoDatagramCanCarry) {
  // A fixed seed gives the same noise in every run. Random bytes hardly compress, so 70000 of them
  // stay above the limit after zipping.
  std::mt19937 random(7);
  std::string noise(70000, '\0');
  for (auto& c : noise) c = static_cast<char>(random());
  const auto reply = MakeFloorReply(noise);
  ASSERT_FALSE(reply);
  // 65507 is the largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of UDP
  // header.
  EXPECT_NE(reply.error().Text().find("65507"), std::string::npos) << reply.error().Text();
}

TEST(MessagesReplyJson, ListsTheSampleMessagesAsNewInOrder) {
  // Four messages cover every text length from one to four sentences, and both kinds of reply
  // request: messages 0 and 3 ask for one, 1 and 2 don't.
  for (int count : {0, 1, 4}) {
    const auto json = MessagesReplyJson(count);
    ASSERT_TRUE(json) << json.error().Text();
    const auto reply = model::ParseUIMessage(*json);
    ASSERT_TRUE(reply) << reply.error().Text();
    EXPECT_EQ(reply->EndpointID, kSampleEndpointID);
    EXPECT_EQ(reply->HelpDeskChatAuth, kSampleHelpDeskChatAuth);
    ASSERT_EQ(reply->Events.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const model::UIEvent& event = reply->Events[i];
      EXPECT_TRUE(event.IsNew);
      // SampleEvent leaves Date at 0, so a positive value shows that the queue has set it.
      EXPECT_GT(event.Date, 0);
      ASSERT_TRUE(event.Parameters);
      model::TextMap expected = *SampleEvent(SampleMessage(i)).Parameters;
      ASSERT_TRUE(event.Parameters->contains("ValidTo"));
      // ValidTo is absent from the sample event and depends on when the message was queued, so
      // only its presence is checked and its value is copied over.
      expected["ValidTo"] = event.Parameters->at("ValidTo");
      EXPECT_EQ(*event.Parameters, expected);
    }
    if (count == 0) {
      EXPECT_NE(json->find("\"Events\":null"), std::string::npos);
    }
  }
}

TEST(MessagesReplyJson, RefusesANegativeCount) { EXPECT_FALSE(MessagesReplyJson(-1)); }

}  // namespace
}  // namespace tellora::bench
