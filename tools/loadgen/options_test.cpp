/*
 * Checks how trays are given their names, how foreign names are collected, and which command lines
 * the parser refuses. The name tests fill in Options directly, while the last test goes through
 * AddOptions and a real CLI11 parse. That last test looks only at whether parsing succeeds, not at
 * the values stored.
 */
#include "tools/loadgen/options.h"

#include <gtest/gtest.h>

namespace tellora::tools::loadgen {
namespace {

using Names = std::vector<std::string>;

TEST(LoadgenOptions, EachTrayGetsAUserName) {
  struct Case {
    const char* name;
    int trays;
    Names users;
    std::string prefix;
    std::string freshPrefix;
    Names expected;
  } cases[] = {
      {"default: the current user", 3, {}, "", "", {"me", "me", "me"}},
      {"one name for all", 2, {"ann"}, "", "", {"ann", "ann"}},
      {"names in turn", 5, {"ann", "bob"}, "", "", {"ann", "bob", "ann", "bob", "ann"}},
      {"more names than trays", 1, {"ann", "bob"}, "", "", {"ann"}},
      {"prefix numbered from 1", 3, {}, "load", "", {"load1", "load2", "load3"}},
      {"fresh prefix numbered from 1", 2, {}, "", "new", {"new1", "new2"}},
  };
  // The name "me" stands for the current user and should appear only when no option supplies
  // names.
  for (const Case& c : cases) {
    Options options;
    options.trays = c.trays;
    options.users = c.users;
    options.userPrefix = c.prefix;
    options.freshUserPrefix = c.freshPrefix;
    EXPECT_EQ(TrayUsers(options, "me"), c.expected) << c.name;
  }
}

TEST(LoadgenOptions, ForeignUsersAreTheOtherNamesOnce) {
  // The repeated "ann" must come out once, and "me" not at all, in order of first appearance.
  EXPECT_EQ(ForeignUsers({"me", "ann", "me", "ann", "bob"}, "me"), (Names{"ann", "bob"}));
  EXPECT_TRUE(ForeignUsers({"me", "me"}, "me").empty());
}

TEST(LoadgenOptions, RefusesOptionsThatContradictOrAreOutOfRange) {
  struct Case {
    std::vector<std::string> args;
    bool parses;
  } cases[] = {
      {{"--closed-loop"}, true},
      {{"--rate", "5"}, true},
      {{"--rate", "5", "--closed-loop"}, false},
      {{"--user", "a", "--users", "p"}, false},
      {{"--fresh-users", "p", "--users", "q"}, false},
      {{"--fresh-users", "p", "--user", "a"}, false},
      {{"--fresh-users", "p", "--requests", "5"}, true},
      {{"--requests", "-1"}, false},
      {{"--rate", "0"}, false},
      {{"--trays", "0"}, false},
  };
  for (const Case& c : cases) {
    // A new app and new options for each case, so that nothing parsed in one case carries over to
    // the next.
    CLI::App app;
    Options options;
    AddOptions(app, options);
    // The vector overload of parse takes arguments from the back, so {"--rate", "5"} must be
    // passed as {"5", "--rate"}.
    std::vector<std::string> reversed(c.args.rbegin(), c.args.rend());  // CLI11 takes them so
    bool parsed = true;
    try {
      app.parse(reversed);
    } catch (const CLI::ParseError&) {
      // ParseError is the base class of CLI11's parsing exceptions, so failed range checks and
      // violated exclusions both end up here.
      parsed = false;
    }
    EXPECT_EQ(parsed, c.parses) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace tellora::tools::loadgen
