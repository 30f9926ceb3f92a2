/*
 * Feeds ParseRequest and IsValidUtf8 literal inputs from tables and compares what comes back. For
 * an accepted datagram the parse table compares the kind, the user name and the number of events;
 * for an ignored one it checks only that nothing came back. A separate test looks inside one
 * parsed event, which the table does not do. The tests share nothing but a constant body text, so
 * they may run in any order.
 */
#include "plugin/uiserver/request.h"

#include <gtest/gtest.h>

namespace tellora::plugin::uiserver {
namespace {

// The two raw literals join into one line of JSON, an array holding a single object, so a datagram
// with this body must yield exactly one event.
const std::string kReplyCode = R"([{"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,)"
                               R"("Parameters":{"MessageId":"m1","RC":"Yes","UserName":"alice"}}])";

// The defaults let a row stop early: one that ends after the user expects zero events. The fields
// after `accepted` count only when it is true.
struct ParseCase {
  std::string name;
  std::string datagram;
  bool accepted;
  RequestKind kind = RequestKind::kList;
  std::string user;
  std::size_t events = 0;
};

// The values after `false` are fillers; the loop moves on before it would read them.
ParseCase Ignored(std::string name, std::string datagram) {
  return {std::move(name), std::move(datagram), false, RequestKind::kList, "", 0};
}

TEST(ParseRequest, Table) {
  const std::vector<ParseCase> cases = {
      {"list", "/eventList/alice\n[]", true, RequestKind::kList, "alice"},
      {"dequeue", "/events/alice\n[]", true, RequestKind::kDequeue, "alice"},
      {"null body", "/eventList/alice\nnull", true, RequestKind::kList, "alice"},
      {"one event", "/eventList/alice\n" + kReplyCode, true, RequestKind::kList, "alice", 1},
      {"white space around the body", "/eventList/alice\n [ ]\n", true, RequestKind::kList,
       "alice"},
      {"empty user", "/eventList/\n[]", true, RequestKind::kList, ""},
      {"empty user, dequeue", "/events/\n[]", true, RequestKind::kDequeue, ""},
      {"user name kept as sent", "/eventList/ Al ice/x\r\n[]", true, RequestKind::kList,
       " Al ice/x\r"},
      {"UTF-8 user", "/eventList/J\xc3\xbcrgen\n[]", true, RequestKind::kList, "J\xc3\xbcrgen"},
      {"first line feed ends the command", "/events/bob\n[]\n", true, RequestKind::kDequeue, "bob"},
      Ignored("list prefix in other letter case", "/eventlist/alice\n[]"),
      Ignored("dequeue prefix in other letter case", "/Events/alice\n[]"),
      Ignored("prefix without its slash", "/eventList\n[]"),
      Ignored("unknown command", "/other/alice\n[]"),
      Ignored("prefix not at the start", " /eventList/alice\n[]"),
      Ignored("no line feed", "/eventList/alice[]"),
      Ignored("empty body", "/eventList/alice\n"),
      Ignored("object body", "/eventList/alice\n{}"),
      Ignored("number body", "/eventList/alice\n5"),
      Ignored("array of texts", "/eventList/alice\n[\"a\"]"),
      Ignored("cut short body", "/eventList/alice\n[{\"Name\":\"x\""),
      Ignored("trailing text", "/eventList/alice\n[] []"),
      Ignored("keys equal ignoring case", "/eventList/alice\n[{\"NAME\":\"x\",\"name\":\"y\"}]"),
      Ignored("user not UTF-8",
              "/eventList/\xff"
              "alice\n[]"),
      Ignored("user with a cut UTF-8 sequence", "/eventList/alice\xc3\n[]"),
      Ignored("empty datagram", ""),
  };
  for (const auto& c : cases) {
    const auto request = ParseRequest(c.datagram);
    // ASSERT ends the whole test at the first wrong verdict, so the lines after the `continue` see
    // only requests that were meant to be accepted.
    ASSERT_EQ(request.has_value(), c.accepted) << c.name;
    if (!request) continue;
    EXPECT_EQ(request->kind, c.kind) << c.name;
    EXPECT_EQ(request->userName, c.user) << c.name;
    EXPECT_EQ(request->events.size(), c.events) << c.name;
  }
}

TEST(ParseRequest, ReadsTheEvents) {
  const std::string datagram = "/events/alice\n" + kReplyCode;
  const auto request = ParseRequest(datagram);
  ASSERT_TRUE(request);
  // Guards the index below: events[0] of an empty vector would be undefined behaviour.
  ASSERT_EQ(request->events.size(), 1U);
  EXPECT_EQ(request->events[0].Name, "MessageRC");
  // Compared as a whole map, so a lost, added or altered parameter fails alike.
  EXPECT_EQ(request->events[0].Parameters,
            (model::TextMap{{"MessageId", "m1"}, {"RC", "Yes"}, {"UserName", "alice"}}));
}

// Rows sit on both sides of the limits. F4 8F BF BF is U+10FFFF, the last code point; F4 90 80 80
// would be 0x110000, one past it. C0 AF carries the bits of 0x2F, "/", which must be written as
// one byte, and ED A0 80 would be U+D800.
TEST(IsValidUtf8, Table) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"plain ascii", true},
      {"\xc3\xa9", true},           // é
      {"\xe2\x82\xac", true},       // €
      {"\xf0\x9f\x98\x80", true},   // an emoji
      {"\xef\xbf\xbf", true},       // U+FFFF
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
      {"\x80", false},              // a lone continuation byte
      {"\xc3", false},              // cut short
      {"\xc0\xaf", false},          // overlong "/"
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xe2\x28\xa1", false},  // a bad continuation byte
  };
  for (const auto& [text, valid] : cases) {
    // PrintToString escapes unprintable bytes, so a failure shows which sequence was judged
    // wrongly.
    EXPECT_EQ(IsValidUtf8(text), valid) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace tellora::plugin::uiserver
