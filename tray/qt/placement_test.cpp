/*
 * Checks the placement functions with plain rectangles, so no window or screen is needed. The two
 * history tests walk tables of named cases; the second feeds IconStandIn's result into
 * HistoryWindowOrigin and compares the final corner, so it covers the two working together. The
 * pop-up and centring tests compare results with fixed numbers.
 */
#include "tray/qt/placement.h"

#include <gtest/gtest.h>

namespace tellora::tray::qt {
namespace {

struct OriginCase {
  // Printed when the case fails; the loop then goes on to the remaining cases.
  const char* name;
  QRect icon;
  QRect available;
  QPoint expected;
};

TEST(HistoryWindowOrigin, CentresUnderTheIconInsideTheAvailableArea) {
  const QSize window(450, 570);
  // On the second screen the centred right edge is 237 + 1900 = 2137, short of that area's end at
  // 2304, so x is 2137 - 450 = 1687. The icon ends at y 24, and the area's top raises that to 30.
  const OriginCase cases[] = {
      {"icon in the middle of a top bar", QRect(600, 0, 24, 24), QRect(0, 24, 1280, 776),
       QPoint(387, 24)},  // floor((450 + 24) / 2 + 600) - 450
      {"odd sum rounds down", QRect(600, 0, 25, 24), QRect(0, 24, 1280, 776), QPoint(387, 24)},
      {"icon near the right edge", QRect(1250, 0, 24, 24), QRect(0, 24, 1280, 776),
       QPoint(830, 24)},
      {"icon near the left edge", QRect(2, 0, 24, 24), QRect(0, 24, 1280, 776), QPoint(0, 24)},
      {"tray host below a top panel", QRect(1240, 0, 32, 32), QRect(0, 0, 1280, 800),
       QPoint(830, 32)},
      {"icon in a bottom bar", QRect(600, 776, 24, 24), QRect(0, 0, 1280, 776),
       QPoint(387, 206)},  // 776 - 570
      {"second screen to the right", QRect(1900, 0, 24, 24), QRect(1280, 30, 1024, 738),
       QPoint(1687, 30)},
      {"window taller than the area", QRect(600, 0, 24, 24), QRect(0, 24, 1280, 400),
       QPoint(387, 24)},
      {"unknown icon place: top right", QRect(), QRect(0, 24, 1280, 776), QPoint(830, 24)},
  };
  for (const OriginCase& c : cases) {
    EXPECT_EQ(HistoryWindowOrigin(c.icon, c.available, window), c.expected) << c.name;
  }
}

TEST(IconStandIn, PlacesTheHistoryAtThePanelWhenTheIconsPlaceIsUnknown) {
  const QSize window(450, 570);
  const QRect screen(0, 0, 1280, 800);
  // Lies within the available area of each case that uses it, so the pointer rule does not apply
  // and the panel's side decides.
  const QPoint inside(640, 400);
  struct Case {
    const char* name;
    QRect icon;
    QPoint pointer;
    QRect available;
    QPoint expected;
  };
  // For the pointer at (1270, 790), the right edge is cut to 1280, giving x 830. 790 - 570 = 220
  // would reach past the area's bottom, so y becomes 776 - 570 = 206. The pointer at (-5, -5) is
  // on no panel of this screen, so the bottom panel's corner is used and leads to the same place.
  const Case cases[] = {
      {"a known icon wins", QRect(600, 776, 24, 24), QPoint(5, 5), QRect(0, 0, 1280, 776),
       QPoint(387, 206)},
      {"pointer on a top panel", QRect(), QPoint(1000, 10), QRect(0, 24, 1280, 776),
       QPoint(775, 24)},  // centred under the pointer: 1000 - 450 / 2
      {"pointer on a bottom panel", QRect(), QPoint(1270, 790), QRect(0, 0, 1280, 776),
       QPoint(830, 206)},
      {"pointer on a left panel, low down", QRect(), QPoint(10, 700), QRect(48, 0, 1232, 800),
       QPoint(48, 130)},
      {"top panel, pointer elsewhere", QRect(), inside, QRect(0, 24, 1280, 776), QPoint(830, 24)},
      {"bottom panel", QRect(), inside, QRect(0, 0, 1280, 776), QPoint(830, 206)},
      {"left panel", QRect(), inside, QRect(48, 0, 1232, 800), QPoint(48, 0)},
      {"right panel", QRect(), inside, QRect(0, 0, 1232, 800), QPoint(782, 0)},
      {"panels at top and bottom", QRect(), inside, QRect(0, 24, 1280, 752), QPoint(830, 24)},
      {"no panel at all", QRect(), inside, screen, QPoint(830, 0)},
      {"pointer off the screen", QRect(), QPoint(-5, -5), QRect(0, 0, 1280, 776), QPoint(830, 206)},
  };
  for (const Case& c : cases) {
    const QRect available = c.available;
    const QPoint origin =
        HistoryWindowOrigin(IconStandIn(c.icon, c.pointer, screen, available), available, window);
    EXPECT_EQ(origin, c.expected) << c.name;
    // Wholly inside the available area, whatever the case.
    EXPECT_TRUE(available.contains(QRect(origin, window))) << c.name;
  }
}

TEST(PopupOrigin, RightEdgeAndTenBelowTheTop) {
  EXPECT_EQ(PopupOrigin(QRect(0, 0, 1280, 800), 450), QPoint(830, 10));
  // An area that does not start at zero shows that its origin counts: 100 + 1000 - 450 = 650 and
  // 32 + 10 = 42.
  EXPECT_EQ(PopupOrigin(QRect(100, 32, 1000, 700), 450), QPoint(650, 42));
}

TEST(PopupMaxHeight, TenPixelsFreeAboveAndBelow) {
  struct Case {
    QRect available;
    int expected;
  };
  const Case cases[] = {
      {QRect(0, 0, 1280, 800), 780},
      {QRect(100, 32, 1000, 700), 680},
      {QRect(0, 0, 800, 15), 0},  // less than the gaps: nothing, not a negative height
  };
  // The cases have no names, so the expected height, different in each, identifies a failing one.
  for (const Case& c : cases) EXPECT_EQ(PopupMaxHeight(c.available), c.expected) << c.expected;
}

TEST(CentredOrigin, CentresOnTheAvailableArea) {
  EXPECT_EQ(CentredOrigin(QRect(0, 0, 1280, 800), QSize(450, 650)), QPoint(415, 75));
  // The top offset is added after halving the spare height: 32 + (768 - 200) / 2 = 316.
  EXPECT_EQ(CentredOrigin(QRect(0, 32, 1280, 768), QSize(200, 200)), QPoint(540, 316));
}

}  // namespace
}  // namespace tellora::tray::qt
