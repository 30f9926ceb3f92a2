// The first line and the "more" link, checked on both views alike.
#include <gmock/gmock.h>

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <type_traits>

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
  EXPECT_LE(host.view->textScroller()->geometry().right(),
            host.view->moreLink()->geometry().left());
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

// The room the text gets besides its column: paddings, the icon's column, spacings and the
// right-hand column. The same for every width of the view.
template <typename View>
int WidthBesideTheText() {
  Host<View> probe(kWidth);
  probe.view->setText("probe");
  probe.Show();
  return kWidth - probe.view->textField()->contentsRect().width();
}

// A single line that fits its column, but within 5 pixels of its edge: the warning view
// keeps that allowance free and so offers "more"; the message view does not.
template <typename View>
bool MoreShownForLineWithinAllowance() {
  const QString line = "A warning line of moderate length";
  Host<View> probe(kWidth);
  const double lineWidth = QFontMetricsF(probe.view->style().textFont).horizontalAdvance(line);
  Host<View> host(static_cast<int>(std::ceil(lineWidth)) + 2 + WidthBesideTheText<View>());
  host.view->setIcon(SolidImage(kIcon, kIcon));
  host.view->setText(line);
  host.Show();
  EXPECT_EQ(host.view->textField()->text(), line) << "the line itself fits";
  return !host.view->moreLink()->isHidden();
}

TEST(PopupMoreLinkAllowance, LineWithinFivePixelsOfTheColumn) {
  EXPECT_TRUE(MoreShownForLineWithinAllowance<NotificationView>());
  EXPECT_FALSE(MoreShownForLineWithinAllowance<MessageView>());
}

// Whatever the icon image's size, the text's column is what is left beside the icon's
// column: a line cut to fit it always offers "more", one that fits never does.
TYPED_TEST(PopupMoreLinkTest, MoreShowsExactlyWhenTheLineIsCutWhateverTheIcon) {
  const int column = kWidth - WidthBesideTheText<TypeParam>();
  for (const int iconWidth : {0, 64, 78, 100}) {
    Host<TypeParam> host(kWidth);
    if (iconWidth > 0) host.view->setIcon(SolidImage(iconWidth, iconWidth));
    const QFontMetricsF metrics(host.view->style().textFont);
    QString fits, cut;
    for (QString line; metrics.horizontalAdvance(line) <= column + 40; line += "ab ") {
      if (metrics.horizontalAdvance(line) <= column - 5) fits = line;
      if (metrics.horizontalAdvance(line) > column + 2) cut = line;
    }
    ASSERT_FALSE(cut.isEmpty());
    host.Show();
    host.view->setText(fits);
    host.Fit();
    EXPECT_EQ(host.view->textField()->text(), fits) << iconWidth;
    EXPECT_TRUE(host.view->moreLink()->isHidden()) << iconWidth;
    host.view->setText(cut);
    host.Fit();
    EXPECT_TRUE(host.view->textField()->text().endsWith(QChar(0x2026))) << iconWidth;
    EXPECT_FALSE(host.view->moreLink()->isHidden()) << "a cut line must offer the rest";
  }
}

// The view is reused: a short text must not leave its width behind for the next ones.
TYPED_TEST(PopupMoreLinkTest, EveryTextIsLaidOutAgainstTheWholeColumn) {
  const QString longLine =
      "The second-floor printer now stands beside the kitchen door, "
      "next to the coffee machine";
  const struct {
    QString text;
    QString shown;  // empty: cut, then it starts with the text's start and ends in "…"
    bool more;
  } texts[] = {
      {"Hi.", "Hi.", false}, {"The printer moved", "The printer moved", false},
      {longLine, "", true},  {"Lunch\nat noon in the hall", "Lunch", true},
      {"Hi.", "Hi.", false}, {longLine + "\nand more", "", true},
  };
  Host<TypeParam> host(kWidth);
  host.view->setIcon(SolidImage(64, 64));
  host.Show();
  const int column = host.view->textField()->contentsRect().width();
  for (const auto& t : texts) {
    host.view->setText(t.text);
    host.Fit();
    const QString shown = host.view->textField()->text();
    EXPECT_EQ(host.view->textField()->contentsRect().width(), column) << t.text.toStdString();
    if (t.shown.isEmpty()) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_GT(shown.size(), 20) << "cut at the column, not at an earlier text's width";
      EXPECT_TRUE(t.text.startsWith(shown.chopped(1))) << shown.toStdString();
    } else {
      EXPECT_EQ(shown, t.shown);
    }
    EXPECT_EQ(!host.view->moreLink()->isHidden(), t.more) << t.text.toStdString();
  }
}

// Expanded, the text keeps beside it only the room "more" takes at the usual text size: all of
// it at the usual size, so that nothing moves there, and at larger sizes the link's extra
// width goes to the text.
TYPED_TEST(PopupMoreLinkTest, ExpandedTextTakesWhatLargerTextAddsToTheLink) {
  for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    PopupStyle style = testing::MakeStyle(450);
    style.textFont.setPixelSize(static_cast<int>(std::lround(14 * scale)));
    style.linkFont.setPixelSize(static_cast<int>(std::lround(14 * scale)));
    style.textScale = scale;
    Host<TypeParam> host(style);
    host.view->setIcon(SolidImage(kIcon, kIcon));
    host.view->setTitle("Maintenance");
    host.view->setText("First line\nSecond line");
    host.Show();
    const int collapsed = host.view->textField()->width();
    const int more = host.view->moreLink()->sizeHint().width();
    host.view->moreAction();
    host.Fit();
    // Beside the warning's text the time may keep more of the column than "more" did.
    const int rightColumn = host.view->grid()->cellRect(0, 2).width();
    const int freed = more - std::max(static_cast<int>(std::lround(more / scale)), rightColumn);
    const int widened = host.view->textField()->width() - collapsed;
    EXPECT_EQ(widened, std::max(0, freed));
    if (scale > 1 && std::is_same_v<TypeParam, MessageView>) {
      EXPECT_GT(widened, 0);
    }
    EXPECT_TRUE(host.InsideView(host.view->textScroller()));

    host.view->setText("Next message");  // the column is back for the next text
    host.Fit();
    EXPECT_EQ(host.view->textField()->width(), collapsed);
  }
}

}  // namespace
}  // namespace tellora::tray::qt
