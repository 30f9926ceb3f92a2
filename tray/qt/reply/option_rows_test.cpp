/*
 * Runs arrangeOptionViews over a table of widths and compares the rows and wrap flags with results
 * worked out by hand. The rule takes plain numbers, so no widget or QApplication is needed.
 */
#include "tray/qt/reply/option_rows.h"

#include <gtest/gtest.h>

namespace tellora::tray::qt {
namespace {

using Rows = std::vector<std::vector<std::size_t>>;

struct Case {
  const char* name;
  std::vector<double> widths;
  double width;
  Rows rows;
  std::vector<bool> twoLines;
};

TEST(ArrangeOptionViews, LaysButtonsOutInRows) {
  // The limits are inclusive: 100 + 200 is exactly 300 and stays in one row, while 100 + 201 opens
  // a second. Likewise a button of 300 keeps one line and one of 350 wraps. std::vector<bool>(5)
  // stands for five times false.
  const Case cases[] = {
      {"no buttons", {}, 300, {}, {}},
      {"one button", {120}, 300, {{0}}, {false}},
      {"two fit, third wraps", {120, 120, 120}, 300, {{0, 1}, {2}}, {false, false, false}},
      {"exact fit stays in row", {100, 200, 50}, 300, {{0, 1}, {2}}, {false, false, false}},
      {"one unit over opens a row", {100, 201}, 300, {{0}, {1}}, {false, false}},
      {"wide first button alone", {350, 50, 60}, 300, {{0}, {1, 2}}, {true, false, false}},
      {"wide middle button alone", {50, 350, 60}, 300, {{0}, {1}, {2}}, {false, true, false}},
      {"exactly the width is one line", {300, 10}, 300, {{0}, {1}}, {false, false}},
      {"many small", {40, 40, 40, 40, 40}, 130, {{0, 1, 2}, {3, 4}}, std::vector<bool>(5)},
      {"width zero: one per row", {40, 40, 40}, 0, {{0}, {1}, {2}}, std::vector<bool>(3)},
      {"negative width: one per row", {400, 40}, -5, {{0}, {1}}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OptionRows got = arrangeOptionViews(c.widths, c.width);
    EXPECT_EQ(got.rows, c.rows);
    EXPECT_EQ(got.twoLines, c.twoLines);
  }
}

}  // namespace
}  // namespace tellora::tray::qt
