/*
 * Checks a link's colour, underline and enabled state as it is disabled and enabled again, and
 * that its action runs both for a simulated mouse click and for a direct call to Click.
 */
#include "tray/qt/reply/link_field.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

const QColor kLink{2, 108, 207};

TEST(LinkField, DisabledIsGreyWithoutUnderlineAndEnabledRestoresBoth) {
  LinkField link(kLink);
  link.setText(QStringLiteral("more"));
  EXPECT_EQ(link.shownColor(), kLink);
  EXPECT_TRUE(link.underlined());
  EXPECT_TRUE(link.isEnabled());

  link.setDisabled();
  EXPECT_EQ(link.shownColor(), kNotChosenGrey);
  EXPECT_FALSE(link.underlined());
  EXPECT_FALSE(link.isEnabled());

  link.setEnabled();
  EXPECT_EQ(link.shownColor(), kLink);
  EXPECT_TRUE(link.underlined());
  EXPECT_TRUE(link.isEnabled());
}

TEST(LinkField, ColourChangeKeepsTheUnderlineAndClickRunsTheAction) {
  LinkField link;
  link.setText(QStringLiteral("Reply"));
  // The link starts in the default blue, so kLink can show here only if setColor restyles a text
  // that is already set.
  link.setColor(kLink);
  EXPECT_EQ(link.shownColor(), kLink);
  EXPECT_TRUE(link.underlined());
  int clicks = 0;
  link.SetAction([&clicks] { ++clicks; });
  link.show();
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  link.setDisabled();
  link.Click();  // a routed click reaches a disabled link too
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tellora::tray::qt
