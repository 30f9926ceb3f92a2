/*
 * Checks the record through json::Decode and fmt::Sprintf, so the field lists for reading and
 * printing are exercised together with the date conversions. Records start out fresh, except for
 * one reused on purpose to show that null clears an old start date.
 */
#include "model/tellora/base_ui_message.h"

#include <gtest/gtest.h>

namespace tellora::model {
namespace {

// Key case varies on purpose, and the unknown key with a number shows that other keys don't
// disturb the decoding.
TEST(BaseUIMessage, DecodesKeysWithoutRegardToCase) {
  BaseUIMessage got;
  auto status = json::Decode(R"({"Title":"IT","ICON":"warn","message":"Disk full",
      "messageId":"m1","startDate":"2030-01-01T08:00:00Z",
      "ExpirationDate":"2030-01-01T12:00:00+05:00","requiresReply":true,
      "replyOptions":["Yes","No"],"somethingElse":42})",
                             got);
  ASSERT_TRUE(status) << status.error().Text();
  BaseUIMessage want;
  want.Title = "IT";
  want.Icon = "warn";
  want.Message = "Disk full";
  want.MessageID = "m1";
  want.StartDate = DateTime{2030, 1, 1, 8, 0, 0, 0, 0};
  // The hour stays 12 and the offset is kept beside it as 18000 seconds; converting to UTC would
  // give hour 7 and fail the comparison.
  want.ExpirationDate = DateTime{2030, 1, 1, 12, 0, 0, 0, 5 * 3600};
  want.RequiresReply = true;
  want.ReplyOptions = {"Yes", "No"};
  EXPECT_EQ(got, want);
}

TEST(BaseUIMessage, MissingOrNullDatesMeanNoStartAndTheZeroExpiration) {
  for (const char* text : {R"({"message":"m"})", R"({"startDate":null,"expirationDate":null})"}) {
    BaseUIMessage got;
    ASSERT_TRUE(json::Decode(text, got)) << text;
    EXPECT_FALSE(got.StartDate.has_value()) << text;
    EXPECT_EQ(got.ExpirationDate, DateTime{}) << text;
  }
  // A fresh record has no start date anyway, so only a record that already holds one can show that
  // null clears it.
  BaseUIMessage reused;
  reused.StartDate = DateTime{2030, 1, 1, 0, 0, 0, 0, 0};
  ASSERT_TRUE(json::Decode(R"({"StartDate":null})", reused));
  EXPECT_FALSE(reused.StartDate.has_value());
}

TEST(BaseUIMessage, MalformedValuesAreErrorsNamingTheField) {
  // The expected texts are prefixes, so a case may stop before the detail that follows the field
  // name.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"expirationDate":"2030-02-30T00:00:00Z"})",
       "cannot decode string into field expirationDate: parsing time \"2030-02-30T00:00:00Z\": "
       "day out of range"},
      {R"({"startDate":"tomorrow"})", "cannot decode string into field startDate: parsing time"},
      {R"({"startDate":17})", "cannot decode number into field startDate: an RFC 3339 time"},
      {R"({"requiresReply":"yes"})", "cannot decode string into field requiresReply"},
      {"", "malformed JSON"},
  };
  for (const auto& [text, want] : cases) {
    BaseUIMessage got;
    auto status = json::Decode(text, got);
    ASSERT_FALSE(status) << text;
    EXPECT_TRUE(status.error().Text().starts_with(want)) << status.error().Text();
  }
}

TEST(BaseUIMessage, PrintsItsFields) {
  BaseUIMessage message;
  message.Title = "IT";
  message.MessageID = "m1";
  message.ReplyOptions = {"Yes", "No"};
  EXPECT_EQ(fmt::Sprintf("%+v", message),
            "{Title:IT Icon: Message: MessageID:m1 StartDate:<nil> "
            "ExpirationDate:0001-01-01 00:00:00 +0000 UTC RequiresReply:false "
            "ReplyOptions:[Yes No]}");
}

}  // namespace
}  // namespace tellora::model
