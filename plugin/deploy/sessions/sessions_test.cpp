/*
 * Runs graphicalSessions on sessions and accounts made up in memory, then asks the machine's own
 * login manager and user database. Fixture tests add facts to source_ in the order they are to be
 * listed and call List(), whose short lines let one comparison cover the sessions kept, their
 * order and the error texts. Tests of single fields or of a failing list call graphicalSessions
 * themselves.
 */
#include "plugin/deploy/sessions/sessions.h"

#include <gtest/gtest.h>

#include "plugin/deploy/sessions/session_test_support.h"

namespace tellora::plugin::deploy::sessions {
namespace {

using test_support::Desktop;
using test_support::FakeAccounts;
using test_support::FakeSessionSource;
using test_support::UserAccount;

// "id user" for a good entry, "error: text" for a failed one.
std::vector<std::string> Summary(const std::vector<Result<UserSession>>& entries) {
  std::vector<std::string> lines;
  for (const Result<UserSession>& entry : entries) {
    lines.push_back(entry ? entry->sessionId + " " + entry->user
                          : "error: " + entry.error().Text());
  }
  return lines;
}

class GraphicalSessionsTest : public testing::Test {
 protected:
  std::vector<std::string> List() {
    Result<std::vector<Result<UserSession>>> found = graphicalSessions(source_, accounts_);
    // EXPECT, since the ASSERT macros return without a value and can't be used in a function that
    // returns one. A failed list is reported here and the test goes on with no lines.
    EXPECT_TRUE(found.has_value());
    return found ? Summary(*found) : std::vector<std::string>{};
  }

  FakeSessionSource source_;
  // User ids outside 1000 to 1002 have no account here; the tests use 1500 and 1501 for that.
  AccountLookup accounts_ = FakeAccounts(
      {UserAccount(1000, "alice"), UserAccount(1001, "bob"), UserAccount(1002, "carol")});
};

TEST_F(GraphicalSessionsTest, KeepsOnlyActiveGraphicalUserSessionsInTheirOrder) {
  SessionFacts tty = Desktop("2", 1001, "bob", "tty", "");
  SessionFacts greeter = Desktop("3", 1002, "carol", "x11", ":1");
  greeter.sessionClass = "greeter";
  SessionFacts inBackground = Desktop("4", 1002, "carol", "wayland", "");
  inBackground.active = false;
  inBackground.state = "online";
  SessionFacts closing = Desktop("5", 1001, "bob");
  closing.state = "closing";
  SessionFacts unspecified = Desktop("6", 1001, "bob", "unspecified", "");
  SessionFacts lockScreen = Desktop("8", 1000, "alice", "wayland", "");
  lockScreen.sessionClass = "lock-screen";

  source_.Add(Desktop("c9", 1002, "carol", "wayland", ""));
  for (const SessionFacts& facts : {tty, greeter, inBackground, closing, unspecified}) {
    source_.Add(facts);
  }
  source_.Add(Desktop("7", 1000, "alice"));
  source_.Add(lockScreen);
  source_.Add(Desktop("1", 1000, "alice", "wayland", ""));

  // c9, 7, 1 is the order of adding, sorted neither as text nor by number, so a reordering would
  // show. Alice stays in twice, as entries go by session, not by user.
  EXPECT_EQ(List(), (std::vector<std::string>{"c9 carol", "7 alice", "1 alice"}));
}

TEST_F(GraphicalSessionsTest, FillsTheSessionFromTheAccountAndTheDisplay) {
  struct Case {
    std::string type;
    std::string sessionDisplay;
    std::string display;
    std::string waylandDisplay;
  };
  // A Wayland session may report either kind of display: ":1" is an X display and leaves the
  // Wayland name at "wayland-0", while "wayland-1" is taken as the Wayland name and leaves the X
  // display empty.
  const Case cases[] = {
      {"x11", ":0", ":0", ""},
      {"x11", "localhost:10.0", "localhost:10.0", ""},
      {"wayland", "", "", "wayland-0"},
      {"wayland", ":1", ":1", "wayland-0"},  // the X server for X clients
      {"wayland", "wayland-1", "", "wayland-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.sessionDisplay);
    FakeSessionSource source;
    source.Add(Desktop("12", 1001, "bob", c.type, c.sessionDisplay));
    Result<std::vector<Result<UserSession>>> found = graphicalSessions(source, accounts_);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    ASSERT_TRUE(found->front().has_value()) << found->front().error().Text();
    const UserSession& session = *found->front();
    EXPECT_EQ(session.sessionId, "12");
    EXPECT_EQ(session.user, "bob");
    EXPECT_EQ(session.uid, 1001u);
    // The group id differs from the user id, so taking one for the other fails here.
    EXPECT_EQ(session.gid, 1101u);
    EXPECT_EQ(session.home, "/home/bob");
    EXPECT_EQ(session.shell, "/bin/bash");
    EXPECT_EQ(session.display, c.display);
    EXPECT_EQ(session.waylandDisplay, c.waylandDisplay);
    EXPECT_EQ(session.runtimeDir, "/run/user/1001");
    EXPECT_EQ(session.busAddress, "unix:path=/run/user/1001/bus");
  }
}

TEST_F(GraphicalSessionsTest, TakesTheNameFromTheAccount) {
  // The login manager may not name the user; the account always does.
  source_.Add(Desktop("3", 1000, ""));
  EXPECT_EQ(List(), std::vector<std::string>{"3 alice"});
}

TEST_F(GraphicalSessionsTest, AFailingSessionIsAnErrorOfItsOwnAndTheOthersFollow) {
  source_.Add(Desktop("1", 1000, "alice"));
  // Bob's account exists, so the missing X display is what fails. Session 6 has none either, but
  // under Wayland that is no error.
  source_.Add(Desktop("2", 1001, "bob", "x11", ""));
  source_.Add(Desktop("3", 1500, "mallory"));
  // Without a name from the login manager the error gives the uid instead; session 5, whose facts
  // can't be read, has neither and is named by its id alone.
  source_.Add(Desktop("4", 1501, ""));
  source_.AddUnreadable("5", "sd-login: uid: No such device or address");
  source_.Add(Desktop("6", 1002, "carol", "wayland", ""));
  EXPECT_EQ(List(), (std::vector<std::string>{
                        "1 alice",
                        "error: session 2 of user bob: no X display",
                        "error: session 3 of user mallory: user: unknown userid 1500",
                        "error: session 4 of uid 1501: user: unknown userid 1501",
                        "error: session 5: sd-login: uid: No such device or address",
                        "6 carol",
                    }));
}

TEST_F(GraphicalSessionsTest, AnUnreadableListFailsAsAWhole) {
  source_.Add(Desktop("1", 1000, "alice"));
  source_.listFailure = Error("sd-login: list sessions: Permission denied");
  Result<std::vector<Result<UserSession>>> found = graphicalSessions(source_, accounts_);
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().Text(), "sd-login: list sessions: Permission denied");
}

// No sessions is a success without entries: List() checks has_value(), so a failed list can't pass
// as an empty one.
TEST_F(GraphicalSessionsTest, NoSessionsGiveNoEntries) { EXPECT_TRUE(List().empty()); }

TEST(SystemSessionSourceTest, ReadsWhatTheLoginManagerPublishes) {
  // Machines without logind have no sessions; the source must still answer.
  std::unique_ptr<SessionSource> source = systemSessionSource();
  Result<std::vector<std::string>> ids = source->SessionIds();
  if (!ids) {
    EXPECT_FALSE(ids.error().Text().empty());
    return;
  }
  for (const std::string& id : *ids) {
    Result<SessionFacts> facts = source->Facts(id);
    // A session may end between the listing and this question, so failing facts are accepted.
    if (facts) {
      EXPECT_EQ(facts->id, id);
    }
  }
  // Lists the sessions a second time; single entries may still hold errors.
  EXPECT_TRUE(graphicalSessions(*source, systemAccount).has_value());
}

TEST(SystemAccountTest, ReadsTheUserDatabase) {
  Result<Account> root = systemAccount(0);
  ASSERT_TRUE(root.has_value()) << root.error().Text();
  EXPECT_EQ(root->name, "root");
  EXPECT_EQ(root->uid, 0u);
  EXPECT_EQ(root->gid, 0u);
  EXPECT_EQ(root->home, "/root");
  EXPECT_FALSE(root->shell.empty());

  // Relies on no account having this id.
  Result<Account> unknown = systemAccount(3999999);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Text(), "user: unknown userid 3999999");
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
