/*
 * Tests both forms of the option area without a pop-up around it. The finished row is checked for
 * its look and then resized through widths on either side of each limit, to see the text go from
 * one line to wrapped to cut. The live form is clicked directly, with no window, to show that one
 * reply is sent and the rest refused.
 */
#include "tray/qt/popup/notification_reply.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QFontMetricsF>
#include <cmath>

namespace tellora::tray::qt {
namespace {

TEST(PopupNotificationReplyAsSent, ShowsIconThenTheSentTextInGrey) {
  QImage icon(22, 19, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  // Built without a parent, so the unique_ptr is the row's only owner.
  auto row = NotificationReply::initAsSent(QStringLiteral("Delay for 1h"), icon);
  row->show();
  ASSERT_NE(row->sentLabel(), nullptr);
  EXPECT_EQ(row->sentLabel()->text(), QStringLiteral("Delay for 1h"));
  EXPECT_TRUE(row->sentLabel()->wordWrap());
  EXPECT_TRUE(row->sentLabel()->isVisible());
  EXPECT_EQ(row->sentLabel()->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  ASSERT_NE(row->iconView(), nullptr);
  EXPECT_EQ(row->iconView()->pixmap().size(), QSize(22, 19));
  EXPECT_LT(row->iconView()->geometry().right(), row->sentLabel()->geometry().left());
  EXPECT_TRUE(row->sent());
}

// However narrow the row, the sent text is never broken inside a word: one line where there
// is room, wrapped between words where its longest word still fits, else cut short with "…"
// and whole in the tooltip.
TEST(PopupNotificationReplyAsSent, TextIsNeverBrokenInsideAWord) {
  const QString answer = QStringLiteral("Reboot Now");
  QImage icon(36, 36, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  auto row = NotificationReply::initAsSent(answer, icon);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(28);
  // Must come before sentRowWidth is called, because the row measures its text in the label's own
  // font.
  row->sentLabel()->setFont(font);
  const QFontMetricsF metrics(font);
  const int wholeText = static_cast<int>(std::ceil(metrics.horizontalAdvance(answer)));
  const int word = static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("Reboot"))));
  // Subtracting the text's width leaves what the row needs beside it, so the cases can be written
  // as room for the text plus this amount, whatever the icon label measures.
  const int beside = row->sentRowWidth() - wholeText;  // the icon and the gap after it
  EXPECT_GE(beside, 36);

  enum class Shown { kOneLine, kWrapped, kCut };
  struct Case {
    const char* name;
    int width;
    Shown shown;
  };
  // The widths sit on the limits themselves. If the longest word measures 100 and 42 is needed
  // beside it, 142 still wraps while 141 must cut.
  const Case cases[] = {
      {"room for the whole line", row->sentRowWidth(), Shown::kOneLine},
      {"room for the longest word", beside + word, Shown::kWrapped},
      {"a pixel short of the longest word", beside + word - 1, Shown::kCut},
      {"room for half the longest word", beside + word / 2, Shown::kCut},
  };
  row->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    row->setSentWidth(c.width);
    // Changing the fixed width only posts a layout request. Without delivering it here, the label
    // would still have the width of the previous case when it is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    QLabel* label = row->sentLabel();
    EXPECT_EQ(row->width(), c.width);
    // Whole lines by integer division: the height the label wants at its present width over the
    // font's line spacing.
    const int lines = label->heightForWidth(label->width()) / QFontMetrics(font).lineSpacing();
    switch (c.shown) {
      case Shown::kOneLine:
        EXPECT_EQ(label->text(), answer);
        EXPECT_GE(label->width(), wholeText);
        EXPECT_EQ(lines, 1);
        break;
      case Shown::kWrapped:
        EXPECT_EQ(label->text(), answer);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_GE(label->width(), word);
        EXPECT_EQ(lines, 2);
        break;
      case Shown::kCut:
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_FALSE(label->wordWrap());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
        EXPECT_EQ(label->toolTip(), answer);
        break;
    }
    if (c.shown != Shown::kCut) {
      EXPECT_TRUE(label->toolTip().isEmpty());
    }
  }
}

// Covers the null window: the reply is still sent and the area still freezes. The first click
// returns true, the second button then returns false, and the callback has run once.
TEST(PopupNotificationReply, WithoutWindowSendsOnceAndFreezes) {
  std::vector<std::pair<std::string, std::string>> sent;
  NotificationReply area(nullptr, [&sent](std::string id, std::string reply) {
    sent.emplace_back(std::move(id), std::move(reply));
  });
  area.setMessageID("warn-8");
  area.addOptions({"Yes", "No"}, true);
  area.setWidth(300);
  // Needed after setWidth, as addOptions arranged the buttons while the width was still 0. At 300
  // both fit in one row.
  area.arrangeOptionViews();
  area.show();
  ASSERT_EQ(area.options().size(), 2u);
  EXPECT_EQ(area.optionRows().rows.size(), 1u);
  EXPECT_TRUE(area.options()[0]->Click());
  EXPECT_FALSE(area.options()[1]->Click());
  EXPECT_THAT(sent, ::testing::ElementsAre(::testing::Pair("warn-8", "Yes")));
  EXPECT_TRUE(area.sent());
  EXPECT_TRUE(area.options()[1]->isHidden());
}

}  // namespace
}  // namespace tellora::tray::qt
