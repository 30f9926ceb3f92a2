// The first line and the "more" link, checked on both views alike.
#include <gmock/gmock.h>

#include <QFontMetricsF>
#include <cmath>

#include "tray/qt/popup/message_view.h"
#include "tray/qt/popup/notification_view.h"
#include "tray/qt/popup/popup_test_support.h"

namespace tellora::tray::qt {
namespace {

using testing::Host;
using testing::SolidImage;

constexpr int kWidth = 400;
constexpr int kIcon = 78;

template <typename View>
class PopupMoreLinkTest : public ::testing::Test {};

using Views = ::testing::Types<MessageView, NotificationView>;
TYPED_TEST_SUITE(PopupMoreLinkTest, Views);

TYPED_TEST(PopupMoreLinkTest, ShortSingleLineNeedsNoMore) {
  Host<TypeParam> host(kWidth);
  host.view->setIcon(SolidImage(kIcon, kIcon));
  host.view->setText("Disk check done");
  host.Show();
  EXPECT_TRUE(host.view->moreLink()->isHidden());
  EXPECT_EQ(host.view->textField()->text(), "Disk check done");
}

TYPED_TEST(PopupMoreLinkTest, FurtherLinesShowMoreWhichExpandsTheWholeText) {
  const QString text =
      "First line\nSecond line that is long enough to need wrapping when shown "
      "in full beside the icon\nThird line";
  Host<TypeParam> host(kWidth);
  host.view->setIcon(SolidImage(kIcon, kIcon));
  host.view->setText(text);
  host.Show();
  EXPECT_FALSE(host.view->moreLink()->isHidden());
  EXPECT_EQ(host.view->collapsedText(), "First line");
  EXPECT_EQ(host.view->textField()->text(), "First line");
  const int collapsedHeight = host.view->fittingSize().height();

  host.view->moreAction();
  host.Fit();
  EXPECT_TRUE(host.view->moreLink()->isHidden());
  EXPECT_TRUE(host.view->textField()->expanded());
  EXPECT_TRUE(host.view->textField()->wordWrap());
  EXPECT_EQ(host.view->textField()->text(), text);
  EXPECT_GT(host.view->textField()->height(), 3 * host.view->textField()->fontMetrics().height());
  EXPECT_GT(host.view->fittingSize().height(), collapsedHeight);

  // The next text collapses again.
  host.view->setText("Next\nmessage");
  EXPECT_FALSE(host.view->textField()->expanded());
  EXPECT_FALSE(host.view->moreLink()->isHidden());
}

TYPED_TEST(PopupMoreLinkTest, ClickOnMoreInWindowCoordinatesExpands) {
  Host<TypeParam> host(kWidth);
  host.view->setText("One\nTwo");
  host.Show();
  EXPECT_FALSE(host.view->mouseDownEvent(QPoint(1, 1)));
  EXPECT_TRUE(host.view->mouseDownEvent(host.CentreOf(host.view->moreLink())));
  EXPECT_TRUE(host.view->textField()->expanded());
}

TYPED_TEST(PopupMoreLinkTest, LongFirstLineIsCutAndKeepsTheRightColumnInside) {
  QString line;
  for (int i = 0; i < 40; ++i) line += "word ";
  Host<TypeParam> host(kWidth);
  host.view->setIcon(SolidImage(kIcon, kIcon));
  host.view->setTitle("A title long enough to wrap over more than one line of the pop-up");
  host.view->setText(line + "\nmore");
  host.Show();
  EXPECT_EQ(host.view->width(), kWidth);
  EXPECT_TRUE(host.view->textField()->text().endsWith(QChar(0x2026)));
  EXPECT_TRUE(host.InsideView(host.view->textField()));
  EXPECT_TRUE(host.InsideView(host.view->moreLink()));
  EXPECT_TRUE(host.InsideView(host.view->titleField()));
  EXPECT_LE(host.view->textField()->geometry().right(), host.view->moreLink()->geometry().left());
}

TYPED_TEST(PopupMoreLinkTest, WidthZeroLeavesTheLinkAsItWas) {
  Host<TypeParam> host(0);
  host.view->setText("short");
  EXPECT_FALSE(host.view->moreLink()->isHidden());  // built visible, never checked
  host.view->moreAction();
  host.view->setText("short again");
  EXPECT_TRUE(host.view->moreLink()->isHidden());
  host.view->setText("two\nlines");
  EXPECT_TRUE(host.view->moreLink()->isHidden());
}

// A single line just inside the room beside link and icon, but within 5 pixels of it: the
// warning view keeps that allowance free and so offers "more"; the message view does not.
template <typename View>
bool MoreShownForLineWithinAllowance() {
  const QString line = "A warning line of moderate length";
  Host<View> probe(0);
  const int linkWidth = probe.view->moreLink()->sizeHint().width();
  const double lineWidth = QFontMetricsF(probe.view->style().textFont).horizontalAdvance(line);
  const int width = static_cast<int>(std::ceil(lineWidth)) + linkWidth + kIcon + 2;
  Host<View> host(width);
  host.view->setIcon(SolidImage(kIcon, kIcon));
  host.view->setText(line);
  return !host.view->moreLink()->isHidden();
}

TEST(PopupMoreLinkAllowance, LineWithinFivePixelsOfTheRoom) {
  EXPECT_TRUE(MoreShownForLineWithinAllowance<NotificationView>());
  EXPECT_FALSE(MoreShownForLineWithinAllowance<MessageView>());
}

TEST(PopupMoreLinkAllowance, IconWidthCountsInPixels) {
  const QString line = "Line";
  Host<MessageView> probe(0);
  const int linkWidth = probe.view->moreLink()->sizeHint().width();
  const double lineWidth = QFontMetricsF(probe.view->style().textFont).horizontalAdvance(line);
  const int width = static_cast<int>(std::ceil(lineWidth)) + linkWidth + 100;
  Host<MessageView> host(width);
  host.view->setText(line);
  host.view->setIcon(SolidImage(100, 10));  // just fits
  EXPECT_TRUE(host.view->moreLink()->isHidden());
  host.view->setIcon(SolidImage(102, 10));  // wider by the margin: setIcon re-checks
  EXPECT_FALSE(host.view->moreLink()->isHidden());
}

}  // namespace
}  // namespace tellora::tray::qt
