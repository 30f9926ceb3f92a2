/*
 * Fills lists with headers, messages or the empty-list placard and checks which rows result and
 * where they lie. Separators count as rows of their own, so an index into the table depends on the
 * lines that headers bring with them. Tests of row geometry show the list and settle it before
 * they measure. A row whose type matters is cast from the plain widget and asserted non-null
 * before use.
 */
#include "tray/qt/history/message_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "tray/qt/history/history_test_support.h"
#include "tray/qt/history/message_table_empty.h"
#include "tray/qt/history/table_rows.h"

namespace tellora::tray::qt {
namespace {

using ::testing::ElementsAre;
using testing_support::Icon;
using testing_support::Message;
using testing_support::PixelFont;
using testing_support::Settle;
using testing_support::ShownTable;
using testing_support::Style;

// Collects the kinds in row order, so one matcher can check the whole sequence, including its
// length.
std::vector<RowKind> Kinds(const MessageTable& table) {
  std::vector<RowKind> kinds;
  for (int i = 0; i < table.rowCount(); ++i) kinds.push_back(table.rowKind(i));
  return kinds;
}

// Makes five calls, which give eight rows because the headers add separators.
void FillBothGroups(MessageTable& table) {
  table.addHeader(QStringLiteral("Today (2)"), true);
  table.addMessage(Message(QStringLiteral("first of today")));
  table.addMessage(Message(QStringLiteral("second of today")));
  table.addHeader(QStringLiteral("Last 30 days (1)"), true);
  table.addMessage(Message(QStringLiteral("an older one")));
}

TEST(MessageTable, BothGroupsAreSetOffByLines) {
  ShownTable t;
  FillBothGroups(t.table);
  using K = RowKind;
  // Each header is followed by a line, and the second also has one before it to close the group
  // above. The first header starts the list and gets none.
  EXPECT_THAT(Kinds(t.table), ElementsAre(K::kHeader, K::kSeparator, K::kItem, K::kItem,
                                          K::kSeparator, K::kHeader, K::kSeparator, K::kItem));
  auto* older = dynamic_cast<MessageTableHeader*>(t.table.rowWidget(5));
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->text(), QStringLiteral("Last 30 days (1)"));
}

TEST(MessageTable, RowsStackTopDownWithoutGaps) {
  ShownTable t;
  FillBothGroups(t.table);
  t.table.show();
  Settle();
  int y = 0;
  for (int i = 0; i < t.table.rowCount(); ++i) {
    QWidget* row = t.table.rowWidget(i);
    // `y` is the sum of the heights so far, so a gap or an overlap shows up at the first row it
    // displaces.
    EXPECT_EQ(row->y(), y) << "row " << i;
    EXPECT_EQ(row->width(), t.table.viewport()->width()) << "row " << i;
    y += row->height();
  }
}

TEST(MessageTable, HeaderAndSeparatorGeometry) {
  ShownTable t;
  t.table.addHeader(QStringLiteral("Today (1)"), false);
  t.table.show();
  Settle();
  auto* header = dynamic_cast<MessageTableHeader*>(t.table.rowWidget(0));
  // The line under the header is there even though addHeader was given false.
  auto* line = dynamic_cast<TableSeparatorView*>(t.table.rowWidget(1));
  ASSERT_NE(header, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(header->height(), 20 + QFontMetrics(Style().textFont).height());
  // contentsRect() leaves out the margins, so its corner is the inset itself. The 20 is on the
  // left only in a left-to-right layout; the header moves it to the right side otherwise.
  EXPECT_EQ(header->contentsRect().left(), 20);
  EXPECT_EQ(header->contentsRect().top(), 10);
  EXPECT_EQ(line->height(), 1);
  // The separator is the title colour made opaque.
  EXPECT_EQ(line->color(), QColor(20, 90, 160));
}

TEST(MessageTable, EmptyListShowsOnlyThePlacard) {
  ShownTable t;
  FillBothGroups(t.table);
  t.table.clear();
  EXPECT_EQ(t.table.rowCount(), 0);
  // The placard is itself a row, so the count goes from 0 after clear() to 1.
  t.table.noMessages(Icon(300), PixelFont(18), PixelFont(12));
  t.table.show();
  Settle();
  ASSERT_THAT(Kinds(t.table), ElementsAre(RowKind::kEmpty));
  auto* placard = dynamic_cast<MessageTableEmpty*>(t.table.rowWidget(0));
  ASSERT_NE(placard, nullptr);
  EXPECT_EQ(placard->titleField()->text(), QStringLiteral("No Notifications Yet"));
  EXPECT_EQ(placard->textField()->text(), QStringLiteral("Notifications will show up here."));
  EXPECT_TRUE(placard->titleField()->isVisible());
  EXPECT_TRUE(placard->textField()->isVisible());
  // The 300-pixel icon is scaled down to 142 by 142.
  EXPECT_EQ(placard->imageView()->pixmap().size(), QSize(142, 142));
  EXPECT_EQ(placard->imageView()->y(), 95);
  EXPECT_EQ(placard->titleField()->y(), 95 + 142 + 40);
  // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. A title at 277 with
  // a height of 22 has its bottom at 298, which puts the text at 298 + 1 + 25 = 324.
  EXPECT_EQ(placard->textField()->y(), placard->titleField()->geometry().bottom() + 1 + 25);
  EXPECT_EQ(placard->textField()->palette().color(QPalette::WindowText), QColor(128, 128, 128));
}

TEST(MessageTable, PlacardTextsAreTruncatedInANarrowList) {
  ShownTable t(90);
  t.table.noMessages(Icon(), PixelFont(18), PixelFont(12));
  t.table.show();
  Settle();
  auto* placard = dynamic_cast<MessageTableEmpty*>(t.table.rowWidget(0));
  ASSERT_NE(placard, nullptr);
  // U+2026 is the ellipsis; text() returns what is shown, while fullText() keeps the uncut title.
  EXPECT_TRUE(placard->titleField()->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(placard->titleField()->fullText(), QStringLiteral("No Notifications Yet"));
  EXPECT_LE(placard->width(), 90);
}

TEST(MessageTable, ClicksOutsideItemsDoNothing) {
  ShownTable t;
  FillBothGroups(t.table);
  t.table.show();
  Settle();
  QWidget* header = t.table.rowWidget(0);
  EXPECT_FALSE(t.table.mouseDownEvent(testing_support::CentreInWindow(header)));
  // Below the last row.
  EXPECT_FALSE(t.table.mouseDownEvent(QPoint(10, t.table.height() - 2)));
}

}  // namespace
}  // namespace tellora::tray::qt
