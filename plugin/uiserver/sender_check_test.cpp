/*
 * Runs CheckSender over a table, with fakes in place of the system's lookups: one answers with the
 * row's owner and records what it was asked, the other knows two accounts. Each row compares the
 * verdict, the texts of a refusal and the questions that were put to the owner lookup.
 */
#include "plugin/uiserver/sender_check.h"

#include <gtest/gtest.h>

#include "plugin/uiserver/test_support.h"

namespace tellora::plugin::uiserver {
namespace {

using testing::FakeSenders;
using testing::FakeUsers;

const Endpoint kServer{kLoopbackAddress, 49151};
const Endpoint kTray{kLoopbackAddress, 50000};

struct CheckCase {
  std::string name;
  Endpoint source;
  // What the fake owner lookup answers: a uid, or an error whose text must end the reason.
  Result<uid_t> owner;
  std::string user;
  std::optional<std::string> refusal;  // nullopt: allowed
  std::string sender;                  // of a refusal
};

TEST(CheckSender, Table) {
  const std::vector<CheckCase> cases = {
      {"own user", kTray, 1001, "alice", std::nullopt, ""},
      {"root names anyone", kTray, 0, "bob", std::nullopt, ""},
      {"root names an unknown user", kTray, 0, "nobody-here", std::nullopt, ""},
      {"root names the empty user", kTray, 0, "", std::nullopt, ""},
      {"another user", kTray, 1001, "bob", R"(request for user "bob" (uid 1002) from uid 1001)",
       "uid 1001"},
      {"unknown user", kTray, 1001, "carol",
       R"(request for user "carol" from uid 1001: no such account)", "uid 1001"},
      {"owner not found", kTray, Fail("no UDP socket at 127.0.0.1:50000"), "alice",
       R"(request for user "alice" from 127.0.0.1:50000 with no known owner: )"
       R"(no UDP socket at 127.0.0.1:50000)",
       "127.0.0.1"},
      {"other loopback address",
       {0x7f000002, 50000},
       0,
       "alice",
       R"(request for user "alice" from 127.0.0.2:50000, not from 127.0.0.1)",
       "127.0.0.2"},
  };
  FakeUsers users({{"alice", 1001}, {"bob", 1002}});
  for (const auto& c : cases) {
    // New for each row, so `asked` holds this row's questions alone.
    FakeSenders senders(c.owner);
    const auto got = CheckSender(senders, users, c.source, kServer, c.user);
    EXPECT_EQ(got.has_value(), !c.refusal) << c.name;
    if (c.refusal && !got) {
      EXPECT_EQ(got.error().reason.Text(), *c.refusal) << c.name;
      EXPECT_EQ(got.error().sender, c.sender) << c.name;
    }
    if (c.source.address == kLoopbackAddress) {
      // Exactly one question, with the source first and the server second; swapped arguments would
      // fail here.
      EXPECT_EQ(senders.asked, (std::vector<std::pair<Endpoint, Endpoint>>{{c.source, kServer}}))
          << c.name;
    } else {
      EXPECT_TRUE(senders.asked.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace tellora::plugin::uiserver
