/*
 * Checks TextWindowSizeFor against a table of label sizes and the window sizes expected for them,
 * all in one loop.
 */
#include "tray/qt/text_window_size.h"

#include <gtest/gtest.h>

namespace tellora::tray::qt {
namespace {

// The rows below fill these fields by position: the four label sizes first, then the expected
// results. A new field has to be added to the rows in the same place.
struct SizeCase {
  const char* name;
  int titleWidth, titleHeight, textWidth, textHeight;
  int width, height, contentHeight;
  bool scrolls;
};

TEST(TextWindowSizeFor, FollowsTheSizeRule) {
  // Rows sit on both sides of each height limit, content 159 and 160, then 460 and 461, so a
  // comparison that is off by one fails.
  const SizeCase cases[] = {
      {"one short line: the minimum", 40, 22, 30, 17, 200, 160, 99, false},
      {"content just under the minimum height", 100, 22, 100, 77, 200, 160, 159, false},
      {"content at the minimum height", 100, 22, 100, 78, 200, 160, 160, false},
      {"content between the limits", 100, 22, 300, 200, 340, 282, 282, false},
      {"wider title decides the width", 400, 22, 300, 17, 440, 160, 99, false},
      {"labels at the wrapping width", 460, 44, 460, 300, 500, 404, 404, false},
      {"content at the maximum height", 100, 22, 300, 378, 340, 460, 460, false},
      {"content one over the maximum scrolls", 100, 22, 300, 379, 340, 460, 461, true},
      {"long text", 200, 22, 460, 2000, 500, 460, 2082, true},
      {"empty labels", 0, 0, 0, 0, 200, 160, 60, false},
  };
  for (const SizeCase& c : cases) {
    const TextWindowSize size =
        TextWindowSizeFor(c.titleWidth, c.titleHeight, c.textWidth, c.textHeight);
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
    EXPECT_EQ(size.contentHeight, c.contentHeight) << c.name;
    EXPECT_EQ(size.scrolls, c.scrolls) << c.name;
    EXPECT_EQ(size.windowHeight(), c.height + 40) << c.name;
    // Derived from the row, not listed in it: content 99 expects a document of 160.
    EXPECT_EQ(size.documentHeight(), std::max(160, c.contentHeight)) << c.name;
  }
}

}  // namespace
}  // namespace tellora::tray::qt
