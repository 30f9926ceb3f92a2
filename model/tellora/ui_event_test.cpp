/*
 * Fixes the exact bytes that events and messages are written as, and what reading accepts or
 * refuses. Expected texts are spelled out in full where order and null matter, while the direct
 * writer is compared with the to_json route on awkward input. The reading tests cover letter case,
 * absent and empty maps, wrong types and keys given twice.
 */
#include "model/tellora/ui_event.h"

#include <gtest/gtest.h>

namespace tellora::model {
namespace {

// Parameters are listed out of order so that the sorted output can be seen; Replies stays absent.
UIEvent Message() {
  UIEvent event;
  event.Name = "message";
  event.Date = 1700000000123;
  event.Parameters = TextMap{{"title", "IT"}, {"id", "m1"}, {"ValidTo", "99"}};
  return event;
}

// Together the three events cover a map that is absent, empty and filled.
TEST(UIEvent, WritesFieldOrderNullForAbsentMapsAndSortedKeys) {
  UIEvent withEmptyReplies = Message();
  withEmptyReplies.Replies = TextMap{};
  UIEvent bare;
  bare.Name = "close";
  EXPECT_EQ(EncodeUIEvents({Message(), withEmptyReplies, bare}),
            R"([{"Name":"message","Date":1700000000123,"IsNew":false,"Replies":null,)"
            R"("Parameters":{"ValidTo":"99","id":"m1","title":"IT"}},)"
            R"({"Name":"message","Date":1700000000123,"IsNew":false,"Replies":{},)"
            R"("Parameters":{"ValidTo":"99","id":"m1","title":"IT"}},)"
            R"({"Name":"close","Date":0,"IsNew":false,"Replies":null,"Parameters":null}])");
  EXPECT_EQ(EncodeUIEvents({}), "[]");
}

TEST(UIMessage, WritesNullForNoEvents) {
  UIMessage message;
  message.EndpointID = "ep";
  EXPECT_EQ(EncodeUIMessage(message), R"({"Events":null,"EndpointID":"ep","HelpDeskChatAuth":""})");
  message.Events = {Message()};
  // The comparison includes Replies, so reading back must restore the absent map as absent, not as
  // empty.
  auto back = ParseUIMessage(EncodeUIMessage(message));
  ASSERT_TRUE(back) << back.error().Text();
  EXPECT_EQ(*back, message);
}

// The replies are written directly, not through to_json; both must give the same bytes.
TEST(UIMessage, DirectEncodingMatchesTheJsonConversion) {
  UIEvent odd = Message();
  // Mixes characters that JSON must escape with a byte that is not valid UTF-8 and a letter that
  // is.
  odd.Name = "quote \" tab \t \x01 bad \xff é";
  odd.Date = -1;
  odd.IsNew = true;
  // The first key ends in the middle of a UTF-8 sequence; keys need the same replacement as
  // values.
  odd.Replies = TextMap{{"b\xc3", "\\"}, {"a", ""}};
  // The last three bytes encode a surrogate, which UTF-8 does not allow.
  odd.Parameters->emplace("text", "line\nnext 😀 \xed\xa0\x80");
  UIEvent bare;
  for (const UIMessage& message :
       {UIMessage{}, UIMessage{{odd}, "ep\"", "auth"}, UIMessage{{bare, Message(), odd}, "", ""}}) {
    const nlohmann::ordered_json converted = message;
    // dump throws on invalid UTF-8 by default, so the replace handler is needed to match the
    // direct writer.
    EXPECT_EQ(EncodeUIMessage(message),
              converted.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Compared separately because an empty list is [] on its own but null inside a message.
    const nlohmann::ordered_json events = message.Events;
    EXPECT_EQ(EncodeUIEvents(message.Events),
              events.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

TEST(UIEvent, ReadsKeysWithoutRegardToCaseAndKeepsAbsentApartFromEmpty) {
  auto events = ParseUIEvents(
      R"([{"name":"MessageRC","DATE":5,"isNew":true,"Replies":{},"Parameters":null,"x":1},)"
      R"({"Name":"Task"}])");
  ASSERT_TRUE(events) << events.error().Text();
  ASSERT_EQ(events->size(), 2u);
  UIEvent first{"MessageRC", 5, true, TextMap{}, std::nullopt};
  EXPECT_EQ((*events)[0], first);
  EXPECT_EQ((*events)[1], (UIEvent{"Task", 0, false, std::nullopt, std::nullopt}));

  auto none = ParseUIEvents("null");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(UIEvent, MalformedTextsAreErrors) {
  for (const char* text :
       {R"([{"Date":"soon"}])", R"({"Name":"x"})", R"([{"Replies":[1]}])", "[] trailing", ""}) {
    EXPECT_FALSE(ParseUIEvents(text)) << text;
  }
  auto bad = ParseUIEvents(R"([{"Date":"soon"}])");
  EXPECT_NE(bad.error().Text().find("Date"), std::string::npos) << bad.error().Text();
}

// Readers that keep the first or the last of keys that name the same field would read
// different events.
TEST(UIEvent, KeysNamingAFieldTwiceAreErrors) {
  // The later key is the one reported: "name" after "NAME". Keys inside the maps are checked as
  // well, though "UserName" names no field.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([{"NAME":"Other","name":"MessageRC"}])",
       R"(cannot decode object into value: duplicate key "name" for field Name: also given as )"
       R"("NAME")"},
      {R"([{"Name":"Other","Name":"MessageRC"}])", R"(duplicate key "Name")"},
      {R"([{"Name":"x","Parameters":{"UserName":"a","UserName":"b"}}])",
       R"(duplicate key "UserName")"},
      {R"([{"Name":"x","Replies":{},"replies":{"a":"b"}}])",
       R"(cannot decode object into value: duplicate key "replies" for field Replies: also )"
       R"(given as "Replies")"},
  };
  for (const auto& [text, error] : cases) {
    const auto events = ParseUIEvents(text);
    ASSERT_FALSE(events) << text;
    EXPECT_EQ(events.error().Text(), error) << text;
  }
}

TEST(UIEvent, PrintsAbsentMapsAsEmptyMaps) {
  UIEvent event{"message", 1, false, std::nullopt, TextMap{{"a", "b"}}};
  EXPECT_EQ(fmt::Sprintf("%+v", event),
            "{Name:message Date:1 IsNew:false Replies:map[] Parameters:map[a:b]}");
  // Without the plus, the field names are dropped and the values keep their order.
  EXPECT_EQ(fmt::Sprintf("%v", event), "{message 1 false map[] map[a:b]}");
}

}  // namespace
}  // namespace tellora::model
