/*
 * Checks one router, filled with overlapping patterns, against a table of targets, then an empty
 * router. Each case names the index of the pattern expected to win, or none, and the variables it
 * should record.
 */
#include "common/protocol/http/router.h"

#include <gtest/gtest.h>

namespace tellora::protocol::http {
namespace {

using Params = std::map<std::string, std::string>;

TEST(Router, FirstPatternThatMatchesThePathWins) {
  Router router;
  // The position in this list is the index the cases expect. "/items/special" has index 4 but
  // can't win, because "/items/{id}" at index 1 accepts the same path and is tried first.
  for (const char* pattern :
       {"/send-message", "/items/{id}", "/items/{id}/parts/{part}", "/dir/", "/items/special"}) {
    router.Add(pattern);
  }
  struct Case {
    std::string target;
    std::optional<std::size_t> index;
    Params params;
  };
  const std::vector<Case> cases = {
      {"/send-message", 0, {}},
      {"/send-message?force=1&x", 0, {}},
      {"/send-message/", std::nullopt, {}},  // a trailing slash is significant
      {"/Send-Message", std::nullopt, {}},   // letter case too
      {"/send-message/more", std::nullopt, {}},
      {"/items/42", 1, {{"id", "42"}}},
      {"/items/special", 1, {{"id", "special"}}},  // registered later, so it loses
      {"/items/", std::nullopt, {}},               // a variable needs a non-empty segment
      {"/items/7/parts/a?q=1", 2, {{"id", "7"}, {"part", "a"}}},
      {"/dir/", 3, {}},
      {"/dir", std::nullopt, {}},
      {"/", std::nullopt, {}},
      {"", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    auto match = router.Match(c.target);
    // Comparing presence first and stopping on a difference makes both the match and the expected
    // index valid to dereference below.
    ASSERT_EQ(match.has_value(), c.index.has_value()) << c.target;
    if (!match) continue;
    EXPECT_EQ(match->index, *c.index) << c.target;
    EXPECT_EQ(match->params, c.params) << c.target;
  }
}

TEST(Router, WithoutPatternsNothingMatches) { EXPECT_FALSE(Router().Match("/")); }

}  // namespace
}  // namespace tellora::protocol::http
