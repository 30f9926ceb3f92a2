/*
 * Pins down which spellings count as true and how option lists are split, including what missing
 * parameters give.
 */
#include <gtest/gtest.h>

#include "tray/events/events.h"

namespace tellora::tray::events {
namespace {

TEST(BuildRequiresReply, ReadsTruthValues) {
  // "tRuE" and " true" are false because values are compared whole, without folding case or
  // trimming.
  const std::vector<std::pair<std::string, bool>> cases{
      {"1", true},     {"t", true},  {"T", true},      {"TRUE", true},   {"true", true},
      {"True", true},  {"0", false}, {"f", false},     {"FALSE", false}, {"yes", false},
      {"tRuE", false}, {"", false},  {" true", false},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(buildRequiresReply(model::TextMap{{"requiresReply", value}}), expected) << value;
  }
  EXPECT_FALSE(buildRequiresReply(std::nullopt));
  EXPECT_FALSE(buildRequiresReply(model::TextMap{{"text", "x"}}));
}

TEST(BuildReplyOptions, SplitsTheRightParameterKeepingEmptyPieces) {
  using Options = std::vector<std::string>;
  // Both parameters are present: the first is used alone, and its comma stays inside an option.
  EXPECT_EQ(buildReplyOptions(
                model::TextMap{{"replyOptions2", "Yes, now~Later"}, {"replyOptions", "a,b"}}),
            (Options{"Yes, now", "Later"}));
  EXPECT_EQ(buildReplyOptions(model::TextMap{{"replyOptions", "a,,b "}}), (Options{"a", "", "b "}));
  // A parameter that is present but empty gives one empty option, while a missing one gives none.
  EXPECT_EQ(buildReplyOptions(model::TextMap{{"replyOptions", ""}}), (Options{""}));
  // One separator with nothing around it leaves an empty piece on each side.
  EXPECT_EQ(buildReplyOptions(model::TextMap{{"replyOptions2", "~"}}), (Options{"", ""}));
  EXPECT_EQ(buildReplyOptions(model::TextMap{}), Options{});
  EXPECT_EQ(buildReplyOptions(std::nullopt), Options{});
}

}  // namespace
}  // namespace tellora::tray::events
