/*
 * Checks the list window's sizing without fonts or a screen: FakeMeasure stands in for text
 * measuring, so each expected number can be worked out by hand. The MeasureList tests cover row
 * heights, column widths and the splitting of the flat list. The LayOutWindow tests start from
 * totals made by Measured, with no rows, because the layout reads just the widths and the height;
 * they cover the caps at three quarters of the screen and the placing of the heading, button and
 * table.
 */
#include "tray/qt/listwindow/list_layout.h"

#include <gtest/gtest.h>

namespace tellora::tray::qt {
namespace {

// Every character is 10 wide in the normal font and 12 in the heading font; a line is
// 16 high normally and 22 in the heading font; each "\n" adds a line.
TextSize FakeMeasure(const std::string& text, RowFont font) {
  const bool heading = font == RowFont::kSectionHeading;
  double lines = 1;
  // Starting from one line, an empty text is still 16 high, which gives blank rows their height.
  // The newline also counts as a character in the width.
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return {static_cast<double>(text.size()) * (heading ? 12 : 10), lines * (heading ? 22 : 16)};
}

TEST(MeasureList, RowHeightsByKind) {
  struct Case {
    const char* name;
    std::vector<std::string> flat;
    std::vector<double> heights;
    std::vector<bool> headings;
  };
  // Heights are written as text, plus 5 below it, plus heading extras: a first heading is 22 + 5 +
  // 10 = 37, a later one 20 more. The row takes the taller of its two cells, so the three-line
  // value, 53 high, beats its key's 21.
  const Case cases[] = {
      {"first heading gets the line room only", {"##Device", ""}, {22 + 5 + 10}, {true}},
      {"later heading also gets the gap above",
       {"Name:", "x", "##System", ""},
       {16 + 5, 22 + 5 + 10 + 20},
       {false, true}},
      {"taller value wins over the key", {"Key:", "a\nb\nc"}, {3 * 16 + 5}, {false}},
      {"blank separator row", {"", ""}, {16 + 5}, {false}},
      {"a lone last key gets an empty value", {"A", "1", "B"}, {21, 21}, {false, false}},
      {"a \"#\" key is not a heading", {"#Device", ""}, {21}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListMeasures m = MeasureList(c.flat, FakeMeasure);
    // Ends the test on a wrong row count, before the loop could index past the expected heights.
    ASSERT_EQ(m.rows.size(), c.heights.size());
    double total = 0;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      EXPECT_EQ(m.rows[i].height, c.heights[i]) << "row " << i;
      EXPECT_EQ(m.rows[i].isSectionHeading, c.headings[i]) << "row " << i;
      total += c.heights[i];
    }
    EXPECT_EQ(m.totalHeight, total);
  }
}

TEST(MeasureList, KeepsTextsAndMeasuresWidestColumns) {
  ListMeasures m = MeasureList(
      {"##Network", "", "Name:", "en0", "MAC Address:", "a4:83:e7:01:02:03"}, FakeMeasure);
  ASSERT_EQ(m.rows.size(), 3u);
  EXPECT_EQ(m.rows[0].name, "Network");  // shown without "##"
  EXPECT_EQ(m.rows[2].name, "MAC Address:");
  EXPECT_EQ(m.rows[2].value, "a4:83:e7:01:02:03");
  // "MAC Address:" (12 × 10) beats "Network" in the heading font (7 × 12).
  EXPECT_EQ(m.nameWidth, 12 * 10 + 5);
  EXPECT_EQ(m.valueWidth, 17 * 10 + 5);
}

TEST(MeasureList, HeadingNameMeasuredInHeadingFont) {
  ListMeasures m = MeasureList({"##Operating", "", "Short:", "1"}, FakeMeasure);
  // The prefix is removed before measuring: "Operating" is 9 × 12 + 5 = 113 wide. With "##" it
  // would be 137, and in the normal font 95.
  EXPECT_EQ(m.nameWidth, 9 * 12 + 5);
}

TEST(MeasureList, EmptyListMeasuresNothing) {
  ListMeasures m = MeasureList({}, FakeMeasure);
  EXPECT_TRUE(m.rows.empty());
  EXPECT_EQ(m.nameWidth, 0);
  EXPECT_EQ(m.valueWidth, 0);
  EXPECT_EQ(m.totalHeight, 0);
}

ListMeasures Measured(double name, double value, double total) {
  ListMeasures m;
  m.nameWidth = name;
  m.valueWidth = value;
  m.totalHeight = total;
  return m;
}

TEST(LayOutWindow, SizesAndLimits) {
  struct Case {
    const char* name;
    ListMeasures measures;
    PixelSize heading;
    PixelSize available;
    PixelSize content;
    bool horizontalScroller;
  };
  // The width is names + values + 120, the height is rows + top band + 40, and each is limited to
  // 0.75 of the screen. The long value wants 3270 and gets 0.75 × 1280 = 960. A width of exactly
  // 1200 on a 1600 screen sets no scroller, as the comparison is strict. The long list gets 0.75 ×
  // 801 = 600.75, cut to 600; capping the height leaves the horizontal flag alone.
  const Case cases[] = {
      // 300.6 + 200.2 + 120 wide; 400.7 + (35 + 20) + 40 high, cut to whole pixels.
      {"fits", Measured(300.6, 200.2, 400.7), {180, 30}, {1600, 1000}, {620, 495}, false},
      {"a tall heading widens the top band",
       Measured(100, 100, 100),
       {180, 50},
       {1600, 1000},
       {320, 210},
       false},
      {"long value is capped with a scroller",
       Measured(150, 3000, 300),
       {180, 30},
       {1280, 800},
       {960, 395},
       true},
      {"exactly three quarters is no overflow",
       Measured(400, 680, 100),
       {180, 30},
       {1600, 1000},
       {1200, 195},
       false},
      {"long list is capped", Measured(150, 200, 5000), {180, 30}, {1280, 801}, {470, 600}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowLayout l = LayOutWindow(c.measures, c.heading, c.available);
    EXPECT_EQ(l.content.width, c.content.width);
    EXPECT_EQ(l.content.height, c.content.height);
    EXPECT_EQ(l.horizontalScroller, c.horizontalScroller);
    EXPECT_EQ(l.nameColumnWidth, c.measures.nameWidth + 20);
    // Columns keep their full width even when the window is capped: the 3000 wide value still gets
    // 3020 in a 960 wide window, hence the scroller.
    EXPECT_EQ(l.valueColumnWidth, c.measures.valueWidth + 20);
  }
}

TEST(LayOutWindow, PlacesHeadingButtonAndTable) {
  struct Case {
    const char* name;
    PixelSize heading;
    PixelRect headingRect;
    PixelRect buttonRect;
    PixelRect tableRect;
  };
  // Content 620 × 495 for the button-high band; 620 × 510 for the 50-high heading.
  const Case cases[] = {
      // Band 35 + 20: heading and button share the bottom line at 50, table from 70.
      {"button is the taller", {180, 30}, {30, 20, 180, 30}, {490, 15, 90, 35}, {0, 70, 620, 425}},
      // Band 50 + 20: bottoms at 65, table from 85.
      {"heading is the taller", {180, 50}, {30, 15, 180, 50}, {490, 30, 90, 35}, {0, 85, 620, 425}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The button's left edge is 620 - 90 - 40 = 490 in both cases. A heading 15 taller than the
    // button moves the table down by 15 and makes the window 15 higher, so the table keeps its
    // height of 425.
    WindowLayout l = LayOutWindow(Measured(300, 200, 400), c.heading, {1600, 1000});
    auto expectRect = [](const PixelRect& got, const PixelRect& want, const char* what) {
      EXPECT_EQ(got.x, want.x) << what;
      EXPECT_EQ(got.y, want.y) << what;
      EXPECT_EQ(got.width, want.width) << what;
      EXPECT_EQ(got.height, want.height) << what;
    };
    expectRect(l.heading, c.headingRect, "heading");
    expectRect(l.copyButton, c.buttonRect, "button");
    expectRect(l.table, c.tableRect, "table");
  }
}

TEST(LayOutWindow, TinyScreenLeavesNoNegativeTable) {
  // The height is capped at 0.75 × 80 = 60 while the table would start at 70; the -10 left over is
  // raised to 0.
  WindowLayout l = LayOutWindow(Measured(100, 100, 100), {100, 30}, {200, 80});
  EXPECT_EQ(l.content.height, 60);
  EXPECT_EQ(l.table.height, 0);
}

}  // namespace
}  // namespace tellora::tray::qt
