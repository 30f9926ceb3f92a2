/*
 * Checks the table by pixels and the window through its widgets. The table tests set row heights
 * and column widths by hand, grab the widget into an image and look for ink at coordinates that
 * follow from those numbers. The window tests go through the real measuring and layout, so they
 * compare with the screen's available area rather than with fixed sizes.
 */
#include "tray/qt/listwindow/list_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "tray/qt/listwindow/list_table.h"

namespace tellora::tray::qt {
namespace {

// Has no alpha bits, so grabbed pixels are compared with it through Pixel, which masks theirs off.
constexpr QRgb kGrey = 0x666666;

// Sizes are in pixels, not points, so they do not vary with the screen's resolution.
window::NativeHandle Roboto(int pixels, QFont::Weight weight) {
  auto font = std::make_shared<QFont>(QStringLiteral("Roboto"));
  font->setPixelSize(pixels);
  font->setWeight(weight);
  return font;
}

// Names and values alternate in flatList, so a "##" heading takes up a value slot as well.
window::ListWindowContent SystemInformation() {
  return {.title = "System information",
          .header = "System information",
          .fontBig = Roboto(24, QFont::Medium),
          .fontMedium = Roboto(18, QFont::Medium),
          .fontSmall = Roboto(14, QFont::Normal),
          .valueColumnColor = kGrey,
          .flatList = {"##Device", "", "Computer Name:", "desk-042", "Username:", "jdoe",
                       "##System", "", "Uptime:", "1 days, 1 hours, 1 minutes", "##Network", "",
                       "Name:", "en0", "IP:", "192.168.1.20", "", ""}};
}

// ---- the painted table ----

class ListTableTest : public testing::Test {
 protected:
  // Rows of whole-pixel heights: a first heading, a value row, a later heading, a
  // value row.
  void SetUp() override {
    // Each row is name, value, heading flag and height. The rows start at 0, 40, 61 and 121 and
    // end at 142.
    std::vector<ListRow> rows = {{"Device", "", true, 40},
                                 {"Name:", "host", false, 21},
                                 {"System", "", true, 60},
                                 {"Model", "x", false, 21}};
    QFont normal(QStringLiteral("Roboto"));
    normal.setPixelSize(14);
    QFont heading(QStringLiteral("Roboto"));
    heading.setPixelSize(18);
    table.SetRows(std::move(rows), 120, 200, {heading, normal, QColor(kGrey)});
    // Wider than the 320 asked for; the value column takes up the extra 80.
    table.resize(400, 142);
    // grab renders the widget without it having to be shown.
    image = table.grab().toImage();
    base = table.palette().base().color().rgb();
  }

  bool Blank(int x, int y) const { return image.pixel(x, y) == base; }
  // Both corners are included, so a row of height 21 starting at 40 is checked from 40 to 60.
  bool BlankArea(int left, int top, int right, int bottom) const {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (!Blank(x, y)) return false;
      }
    }
    return true;
  }
  QRgb Pixel(int x, int y) const { return image.pixel(x, y) & 0xffffff; }

  ListTable table;
  QImage image;
  QRgb base = 0;
};

// The width is 120 + 200, the height 40 + 21 + 60 + 21.
TEST_F(ListTableTest, AsksForBothColumnsAndAllRows) {
  EXPECT_EQ(table.minimumSize(), QSize(320, 142));
}

TEST_F(ListTableTest, SectionHeadingsDrawAnInsetLineEightAboveTheirBottom) {
  // The lines lie at y 32 and 113. In a widget 400 wide they cover x 30 to 369, so 29 and 370 are
  // the first blank pixels on either side.
  for (int line : {40 - 8, 40 + 21 + 60 - 8}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Pixel(30, line), kGrey);
    EXPECT_EQ(Pixel(200, line), kGrey);
    EXPECT_EQ(Pixel(369, line), kGrey);
    EXPECT_TRUE(Blank(29, line));
    EXPECT_TRUE(Blank(370, line));
    EXPECT_TRUE(Blank(200, line - 1));
    EXPECT_TRUE(Blank(200, line + 1));
  }
}

TEST_F(ListTableTest, OrdinaryRowsHaveNoGridLine) {
  // From x 250 on, the short values have ended, so a line would be the only ink. Drawn as under a
  // heading, it would be at y 53 here and 134 in the last row.
  EXPECT_TRUE(BlankArea(250, 40, 399, 60));
  EXPECT_TRUE(BlankArea(250, 121, 399, 141));
}

TEST_F(ListTableTest, TextIsIndentedGreyAndPaddedBelowLaterHeadings) {
  EXPECT_TRUE(BlankArea(0, 0, 29, 141));        // nothing left of the indent
  EXPECT_FALSE(BlankArea(30, 0, 119, 20));      // first heading at the row's top
  EXPECT_TRUE(BlankArea(0, 61, 399, 61 + 19));  // 20 free above "System"
  EXPECT_FALSE(BlankArea(30, 81, 119, 100));    // then its text
  // The name column ends at 120 and the value is indented by 30, so its text begins at 150.
  EXPECT_TRUE(BlankArea(120, 40, 149, 60));     // value text starts 30 into its column
  EXPECT_FALSE(BlankArea(150, 40, 250, 60));    // "host"
  // Equal red, green and blue in every pixel also rules out the coloured fringes of subpixel text
  // rendering.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
    }
  }
}

// A name wider than its column runs on into the value column's indent rather than being cut
// (the layout measures the widest name, and a few pixels of rounding would cut its colon).
// Mirrored, the same from the right.
TEST(ListTable, LongNamesRunOnAndAMirroredTableStartsAtTheRight) {
  QFont font(QStringLiteral("Roboto"));
  font.setPixelSize(14);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction);
    ListTable table;
    table.setLayoutDirection(direction);
    table.SetRows({{"Physical Memory (in GB):", "::1", false, 21}}, 60, 200,
                  {font, font, QColor(kGrey)});
    table.resize(260, 21);
    const QImage image = table.grab().toImage();
    const QRgb base = table.palette().base().color().rgb();
    // True if any pixel between the two columns, both included, differs from the background.
    const auto inkIn = [&](int left, int right) {
      for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x <= right; ++x) {
          if (image.pixel(x, y) != base) return true;
        }
      }
      return false;
    };
    const bool mirrored = direction == Qt::RightToLeft;
    // The name starts 30 in from the leading edge and runs past its 60-wide column.
    EXPECT_FALSE(inkIn(mirrored ? 231 : 0, mirrored ? 259 : 29));
    // The value's own cell starts at 90, or ends at 170 when mirrored, so ink in this strip comes
    // from the name.
    EXPECT_TRUE(inkIn(mirrored ? 170 : 60, mirrored ? 199 : 89));
  }
}

// ---- the window ----

class ListWindowTest : public testing::Test {
 protected:
  // Widget returns an untyped pointer to the window's QWidget, so it is cast back here.
  QWidget& Top() { return *static_cast<QWidget*>(window.Widget()); }
  QScrollArea& Scroller() { return *Top().findChild<QScrollArea*>(); }
  QPushButton& CopyButton() { return *Top().findChild<QPushButton*>(); }
  QRect Available() { return Top().screen()->availableGeometry(); }

  int copies = 0;
  // Declared after copies, which the callback changes, so the counter exists before the window and
  // outlives it.
  ListWindow window{[this] { ++copies; }};
};

TEST_F(ListWindowTest, ShowsCentredOnTopWithoutTakingFocus) {
  window.Show(SystemInformation());
  QWidget& top = Top();
  EXPECT_TRUE(top.isVisible());
  EXPECT_EQ(top.windowTitle(), QStringLiteral("System information"));
  EXPECT_TRUE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(top.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(Available().contains(top.geometry()));
  // Halving whole pixels can put the centre off by one.
  EXPECT_LE(std::abs(top.frameGeometry().center().x() - Available().center().x()), 1);
  EXPECT_LE(std::abs(top.frameGeometry().center().y() - Available().center().y()), 1);
  // Equal minimum and maximum sizes are what setFixedSize leaves behind.
  EXPECT_EQ(top.minimumSize(), top.maximumSize());  // not resizable
  EXPECT_EQ(Top().findChild<QLabel*>()->text(), QStringLiteral("System information"));
  EXPECT_EQ(Scroller().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ListWindowTest, CopyButtonCallsBack) {
  window.Show(SystemInformation());
  QPushButton& copy = CopyButton();
  EXPECT_EQ(copy.text(), QStringLiteral("Copy"));
  EXPECT_EQ(copy.size(), QSize(90, 35));
  EXPECT_EQ(copy.font().pixelSize(), 14);
  // The click is delivered straight to the button, so the count does not depend on where the real
  // pointer is.
  QTest::mouseClick(&copy, Qt::LeftButton);
  EXPECT_EQ(copies, 1);
}

TEST_F(ListWindowTest, ClosingHidesAndShowRefills) {
  window.Show(SystemInformation());
  // Closing must only hide the window: the second Show below fills the same widgets, and Top would
  // dangle if they were deleted.
  Top().close();
  EXPECT_FALSE(Top().isVisible());
  window::ListWindowContent contact = SystemInformation();
  contact.title = "Contact details";
  contact.header = "Contact info";
  contact.flatList = {"Email:", "help@example.com"};
  window.Show(contact);
  EXPECT_TRUE(Top().isVisible());
  EXPECT_EQ(Top().windowTitle(), QStringLiteral("Contact details"));
  EXPECT_EQ(Top().findChild<QLabel*>()->text(), QStringLiteral("Contact info"));
  // The second list is much shorter, so this holds only if Show centres again after changing the
  // size.
  EXPECT_LE(std::abs(Top().frameGeometry().center().x() - Available().center().x()), 1);
}

TEST_F(ListWindowTest, LongValueCapsWidthAndScrollsSideways) {
  window::ListWindowContent content = SystemInformation();
  content.flatList.push_back("DiskVolumes:");
  // Wide enough to push the layout past its limit, three quarters of the available width rounded
  // down: 1366 would give 1024.
  content.flatList.push_back(std::string(400, 'W'));
  window.Show(content);
  EXPECT_EQ(Top().width(), static_cast<int>(std::floor(Available().width() * 0.75)));
  EXPECT_EQ(Scroller().horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  // A maximum above zero means the table is wider than the viewport, so there is something to
  // scroll to.
  EXPECT_GT(Scroller().horizontalScrollBar()->maximum(), 0);
}

TEST_F(ListWindowTest, LongListCapsHeightAndScrolls) {
  window::ListWindowContent content = SystemInformation();
  // Adds 200 short rows: enough to reach the height limit without making the columns much wider.
  for (int i = 0; i < 200; ++i) {
    content.flatList.push_back("IP:");
    content.flatList.push_back("10.0.0." + std::to_string(i));
  }
  window.Show(content);
  EXPECT_EQ(Top().height(), static_cast<int>(std::floor(Available().height() * 0.75)));
  EXPECT_GT(Scroller().verticalScrollBar()->maximum(), 0);
  // The vertical bar takes some width from the viewport, yet that must not bring up a horizontal
  // bar.
  EXPECT_EQ(Scroller().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ListWindowTest, MissingFontsFallBackToTheApplicationFont) {
  window::ListWindowContent content = SystemInformation();
  // Null handles take the fallback path, for measuring as well as for drawing.
  content.fontBig = content.fontMedium = content.fontSmall = nullptr;
  window.Show(content);
  EXPECT_EQ(Top().findChild<QLabel*>()->font(), QApplication::font());
  EXPECT_EQ(CopyButton().font(), QApplication::font());
  EXPECT_TRUE(Top().isVisible());
}

}  // namespace
}  // namespace tellora::tray::qt
