/*
 * Checks the ratio formula on fixed colour pairs, then ForText with the mode off and on. The flag
 * is shared by the whole process, so the second test sets it before each half and clears it at the
 * end for whatever runs next.
 */
#include "tray/qt/access/contrast.h"

#include <gtest/gtest.h>

namespace tellora::tray::qt {
namespace {

TEST(Contrast, RatiosFollowTheWcagFormula) {
  struct Case {
    QColor a, b;
    double ratio;
  };
  const Case cases[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::black, 21.0},                 // order does not matter
      {QColor(0x99, 0x99, 0x99), Qt::white, 2.85},  // the default title grey
      {QColor(0x02, 0x6c, 0xcf), Qt::white, 5.18},  // the header blue
      {QColor(0x58, 0xcd, 0xa0), Qt::white, 1.97},  // "Reply Sent"
      {QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01)
        << c.a.name().toStdString() << " on " << c.b.name().toStdString();
  }
}

TEST(Contrast, HighContrastDarkensPaleTextToSevenToOneKeepingItsHue) {
  const QColor colours[] = {QColor(0x99, 0x99, 0x99),      QColor(0x58, 0xcd, 0xa0),
                            QColor(0xff, 0x3b, 0x30),      QColor(0x28, 0x82, 0xd6),
                            QColor(0x80, 0x80, 0x80, 100), QColor(Qt::white)};
  SetHighContrast(false);
  for (const QColor& colour : colours) EXPECT_EQ(ForText(colour), colour);

  SetHighContrast(true);
  for (const QColor& colour : colours) {
    const QColor shown = ForText(colour);
    EXPECT_GE(ContrastRatio(shown, Qt::white), 7.0) << colour.name().toStdString();
    EXPECT_EQ(shown.alpha(), 255) << colour.name().toStdString();
    // Greys and white have no hue to compare. For the rest, 2 degrees allow for the rounding of
    // scaled channels.
    if (colour.hsvSaturation() > 0) {
      EXPECT_NEAR(shown.hsvHue(), colour.hsvHue(), 2) << colour.name().toStdString();
    }
  }
  const QColor dark(0x10, 0x20, 0x30);
  // This colour passes 7:1 before the first step, so the loop never runs and it must come back
  // exactly equal.
  EXPECT_EQ(ForText(dark), dark);  // dark enough already
  SetHighContrast(false);
}

}  // namespace
}  // namespace tellora::tray::qt
