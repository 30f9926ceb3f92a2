/*
 * Sends request datagrams as text through ParseRequest and then SelectForHandOver, and compares
 * the encoded batch and the dropped names. The event strings built here serve both as input and as
 * expected output, so their key order and spacing must be exactly what the encoder writes. Any
 * change to the encoding shows up here as a changed batch.
 */
#include "plugin/uiserver/handover.h"

#include <gtest/gtest.h>

#include "plugin/uiserver/request.h"

namespace tellora::plugin::uiserver {
namespace {

std::string ReplyCode(const std::string& name, const std::string& user) {
  return R"({"Name":")" + name + R"(","Date":0,"IsNew":false,"Replies":null,)" +
         R"("Parameters":{"MessageId":"m1","RC":"Yes","UserName":")" + user + R"("}})";
}
const std::string kTicket = R"({"Name":"Ticket","Date":0,"IsNew":false,"Replies":null,)"
                            R"("Parameters":{"AssignTo":"","Description":"d","Title":"t"}})";
const std::string kNoUserReplyCode =
    R"({"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,"Parameters":{"RC":"Yes"}})";
const std::string kNoParametersReplyCode =
    R"({"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,"Parameters":null})";

// One datagram body and what must come of it for the user "alice"; `dropped` follows the order of
// the events in `body`.
struct HandOverCase {
  std::string name;
  std::string body;
  std::optional<std::string> batch;
  std::vector<std::string> dropped;
};

TEST(SelectForHandOver, Table) {
  // Spacing, a key in other letter case and an unknown key: what goes on is our own encoding.
  const std::string otherwiseWritten =
      R"([ {"name":"MessageRC", "Extra":[1], "Parameters":{"UserName":"alice","RC":"Yes",)"
      R"("MessageId":"m1"}} ,)"
      "\n " +
      kTicket + " ]";
  // In the first case the input leaves out Date, IsNew and Replies and puts UserName first; the
  // expected text has the defaults 0, false and null, and MessageId first.
  const std::vector<HandOverCase> cases = {
      {"own reply code and a ticket, encoded anew",
       otherwiseWritten,
       "[" + ReplyCode("MessageRC", "alice") + "," + kTicket + "]",
       {}},
      {"no reply code", "[" + kTicket + "]", "[" + kTicket + "]", {}},
      {"empty batch", "[]", std::nullopt, {}},
      {"foreign reply code dropped, the rest re-encoded",
       "[ " + ReplyCode("MessageRC", "bob") + ", " + kTicket + "]",
       "[" + kTicket + "]",
       {"bob"}},
      {"only a foreign reply code",
       "[" + ReplyCode("MessageRC", "bob") + "]",
       std::nullopt,
       {"bob"}},
      {"reply code in another letter case",
       "[" + ReplyCode("messagerc", "bob") + "," + ReplyCode("MessageRC", "alice") + "]",
       "[" + ReplyCode("MessageRC", "alice") + "]",
       {"bob"}},
      {"user name differing in letter case",
       "[" + ReplyCode("MessageRC", "Alice") + "]",
       std::nullopt,
       {"Alice"}},
      {"reply code without a user",
       "[" + kNoUserReplyCode + "," + kNoParametersReplyCode + "]",
       std::nullopt,
       {"", ""}},
  };
  for (const auto& c : cases) {
    const std::string datagram = "/eventList/alice\n" + c.body;
    const auto request = ParseRequest(datagram);
    // Stops here on a body that does not parse, since `request` is dereferenced next.
    ASSERT_TRUE(request) << c.name;
    const HandOver got = SelectForHandOver(request->events, "alice");
    EXPECT_EQ(got.batch, c.batch) << c.name;
    EXPECT_EQ(got.droppedNames, c.dropped) << c.name;
  }
}

// The first event names the user "", which equals the empty user name, and is kept; the second has
// no "UserName" at all and is dropped. Both would be noted as "" in `droppedNames`, so it is the
// batch that shows which one went on.
TEST(SelectForHandOver, EmptyUserNameMatchesOnlyAnEmptyUserName) {
  const std::string body = "[" + ReplyCode("MessageRC", "") + "," + kNoUserReplyCode + "]";
  const std::string datagram = "/eventList/\n" + body;
  const auto request = ParseRequest(datagram);
  ASSERT_TRUE(request);
  const HandOver got = SelectForHandOver(request->events, "");
  EXPECT_EQ(got.batch, "[" + ReplyCode("MessageRC", "") + "]");
  EXPECT_EQ(got.droppedNames, std::vector<std::string>{""});
}

}  // namespace
}  // namespace tellora::plugin::uiserver
