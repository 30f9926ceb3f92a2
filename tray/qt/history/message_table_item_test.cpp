/*
 * Drives message items as rows of a message list and examines the widgets each item exposes. A
 * test puts a message into a fixture table, then clicks either straight on a widget through QTest
 * or through the list's mouseDownEvent, which takes window coordinates and returns whether
 * something handled the click. Answers sent from an item are collected by the fixture as pairs of
 * message identifier and text. After a click that changes the layout, Settle comes before heights
 * and positions are read.
 */
#include "tray/qt/history/message_table_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "tray/qt/history/history_test_support.h"
#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using testing_support::CentreInWindow;
using testing_support::Message;
using testing_support::RightEdgeIn;
using testing_support::Settle;
using testing_support::ShownTable;

// The first line differs from the whole text, so "Show More" is live at any list width.
const QString kMultiLine =
    QStringLiteral("Backup finished\nAll 3 volumes were copied\nNext run: Monday");

// Takes the message by value, so several variants can be derived from one plain message without
// changing it. With `sent` false the result asks for a reply; with it true, `replyText` is the
// answer already given.
HistoryMessage Reply(HistoryMessage message, const char* type, bool sent,
                     const QString& replyText = QString()) {
  message.replyOn = true;
  message.messageType = type;
  message.replySent = sent;
  message.replyText = replyText;
  return message;
}

// A short one-line text fits: "Show More" is grey and inert, and gone once a reply was sent.
TEST(MessageTableItem, FittingOneLineShowsInertGreyShowMore) {
  struct Case {
    const char* name;
    HistoryMessage message;
    bool linkShown;
  };
  const HistoryMessage plain = Message(QStringLiteral("Meeting at 3"));
  const Case cases[] = {
      {"no reply asked", plain, true},
      {"reply asked, not sent", Reply(plain, "message", false), true},
      {"reply sent", Reply(plain, "message", true, QStringLiteral("OK")), false},
      {"warning reply sent", Reply(plain, "warning", true, QStringLiteral("OK")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownTable t;
    MessageTableItem* item = t.Add(c.message);
    // ASSERT leaves the whole test function, so a null item also skips the remaining cases instead
    // of crashing below.
    ASSERT_NE(item, nullptr);
    LinkField* more = item->moreField();
    EXPECT_FALSE(more->isEnabled());
    EXPECT_EQ(more->shownColor(), kNotChosenGrey);
    EXPECT_FALSE(more->underlined());
    // isVisible() is true only when the ancestors are shown too, so this relies on the fixture
    // having put its list on show.
    EXPECT_EQ(more->isVisible(), c.linkShown);
    if (c.linkShown) {
      // The click is tried both ways, directly on the disabled link and through the list's
      // routing, and neither may toggle the item.
      QTest::mouseClick(more, Qt::LeftButton);
      EXPECT_FALSE(t.table.mouseDownEvent(CentreInWindow(more)));
      EXPECT_TRUE(item->collapsed());
      EXPECT_EQ(more->linkText(), QStringLiteral("Show More"));
    }
  }
}

// A message the user never read nor answered (held back, say) stands out in bold.
TEST(MessageTableItem, AMessageWithoutTheUsersReplyCodeIsShownUnread) {
  struct Case {
    const char* name;
    QString replyText;
    bool unread;
  };
  // An empty reply text means unread, `_READ_` means read without an answer, and other text is the
  // answer itself.
  const Case cases[] = {
      {"never read", QString(), true},
      {"read", QStringLiteral("_READ_"), false},
      {"answered", QStringLiteral("Yes"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownTable t;
    HistoryMessage message = Message(QStringLiteral("Meeting at 3"));
    message.replyText = c.replyText;
    MessageTableItem* item = t.Add(message);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->textField()->font().bold(), c.unread);
    // Bold type says nothing to a screen reader, so the unread state must also come as a
    // description, and a read or answered message must have none.
    EXPECT_EQ(item->textField()->accessibleDescription().isEmpty(), !c.unread);
  }
}

// The two texts reach the live link by different conditions. "Short\n" fits easily, but its first
// line lacks the line break and so is not the whole text. The other has no break and is simply too
// wide: of 300 pixels, icon column, gap and paddings take 20 + 35 + 10 + 20 = 85, leaving at most
// 215 before the date column is subtracted.
TEST(MessageTableItem, ShowMoreIsLiveWhenTheLineIsNotTheWholeTextOrTooWide) {
  const QString texts[] = {
      QStringLiteral("Short\n"),
      QStringLiteral("A single line that is much too long for the narrow text column we give it"),
  };
  for (const QString& text : texts) {
    ShownTable t(300);
    MessageTableItem* item = t.Add(Message(text));
    EXPECT_TRUE(item->moreField()->isEnabled()) << text.toStdString();
    EXPECT_TRUE(item->moreField()->underlined());
  }
}

TEST(MessageTableItem, ShowMoreExpandsAndShowLessCollapses) {
  ShownTable t;
  MessageTableItem* item = t.Add(Message(kMultiLine));
  const int collapsedHeight = item->height();
  EXPECT_EQ(item->textField()->text(), QStringLiteral("Backup finished"));

  QTest::mouseClick(item->moreField(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(item->collapsed());
  EXPECT_EQ(item->moreField()->linkText(), QStringLiteral("Show Less"));
  EXPECT_EQ(item->textField()->text(), kMultiLine);
  EXPECT_GT(item->height(), collapsedHeight);
  // The widget holding the rows has to grow with the item, or the end of the expanded text would
  // be cut off.
  EXPECT_GE(t.table.widget()->height(), item->height());

  // The same through the list's click routing.
  EXPECT_TRUE(t.table.mouseDownEvent(CentreInWindow(item->moreField())));
  Settle();
  EXPECT_TRUE(item->collapsed());
  EXPECT_EQ(item->moreField()->linkText(), QStringLiteral("Show More"));
  EXPECT_EQ(item->textField()->text(), QStringLiteral("Backup finished"));
  // Exact equality matters here: a row that kept some of its expanded height would leave a gap
  // after "Show Less".
  EXPECT_EQ(item->height(), collapsedHeight);
}

// An unanswered warning gets neither the link nor hidden controls, so all three accessors return
// null. The second message differs only in its type, which shows that the type alone decides.
TEST(MessageTableItem, WarningAskingForAReplyOffersNoReplyInTheHistory) {
  ShownTable t;
  MessageTableItem* warning = t.Add(Reply(Message(kMultiLine), "warning", false));
  EXPECT_EQ(warning->replyShow(), nullptr);
  EXPECT_EQ(warning->replyField(), nullptr);
  EXPECT_EQ(warning->notificationReplyField(), nullptr);

  MessageTableItem* message = t.Add(Reply(Message(kMultiLine), "message", false));
  ASSERT_NE(message->replyShow(), nullptr);
  EXPECT_TRUE(message->replyShow()->isVisible());
  EXPECT_EQ(message->replyShow()->linkText(), QStringLiteral("Reply Now"));
}

TEST(MessageTableItem, ReplyNowOpensTheControlsAndSendsOnce) {
  ShownTable t;
  HistoryMessage message = Reply(Message(kMultiLine), "message", false);
  message.messageID = "m-7";
  MessageTableItem* item = t.Add(message);
  MessageReply* reply = item->replyField();
  ASSERT_NE(reply, nullptr);
  // The reply controls exist from the start but stay hidden, so the closed height is measured
  // without them.
  EXPECT_FALSE(reply->isVisible());
  const int closedHeight = item->height();

  EXPECT_TRUE(t.table.mouseDownEvent(CentreInWindow(item->replyShow())));
  Settle();
  EXPECT_TRUE(reply->isVisible());
  EXPECT_FALSE(item->replyShow()->isVisible());
  EXPECT_GT(item->height(), closedHeight);
  // The open controls span the text and date columns together, not the text column alone.
  EXPECT_EQ(reply->width(), item->textColumnWidth() + item->dateFieldWidth());

  QTest::keyClicks(reply->replyField(), QStringLiteral("On my way"));
  EXPECT_TRUE(t.table.mouseDownEvent(CentreInWindow(reply->replyButton())));
  EXPECT_THAT(t.replies, ElementsAre(Pair("m-7", "On my way")));
  Settle();
  // A second click on the same button must be reported as unhandled and add nothing, so the list
  // still holds the single pair from the first click.
  EXPECT_FALSE(t.table.mouseDownEvent(CentreInWindow(reply->replyButton())));
  EXPECT_THAT(t.replies, ElementsAre(Pair("m-7", "On my way")));
}

TEST(MessageTableItem, ReplyOptionsAnswerWithTheClickedOption) {
  ShownTable t;
  HistoryMessage message = Reply(Message(kMultiLine), "message", false);
  message.messageID = "m-8";
  message.options = QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
  MessageTableItem* item = t.Add(message);
  QTest::mouseClick(item->replyShow(), Qt::LeftButton);
  Settle();
  MessageReply* reply = item->replyField();
  ASSERT_EQ(reply->options().size(), 2u);
  EXPECT_TRUE(reply->options()[1]->isVisible());
  // Opening the controls must not send anything by itself; only the click on an option does.
  EXPECT_THAT(t.replies, IsEmpty());
  QTest::mouseClick(reply->options()[1], Qt::LeftButton);
  // The answer is the option's own text, and buttons keep the order of `options`: index 1 gives
  // "No".
  EXPECT_THAT(t.replies, ElementsAre(Pair("m-8", "No")));
}

TEST(MessageTableItem, SentReplyIsShownReadOnlyBelowTheText) {
  ShownTable t;
  MessageTableItem* item = t.Add(Reply(Message(kMultiLine), "message", true, "Thanks"));
  MessageReply* reply = item->replyField();
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->isVisible());
  EXPECT_TRUE(reply->sent());
  EXPECT_EQ(reply->replyField()->text(), QStringLiteral("Thanks"));
  // Without a "Reply Now" link nothing could open the controls, so a sent reply has to be visible
  // from the start.
  EXPECT_EQ(item->replyShow(), nullptr);
  EXPECT_GT(reply->y(), item->linkFields()->geometry().bottom());
}

// The two texts cover both shapes of the link row. When the text fits on its line, "Show More" is
// gone and the answer has the row to itself; with several lines the link stays and the answer must
// begin to the right of it.
TEST(MessageTableItem, SentWarningReplySitsAtTheRightEndOfTheLinkRow) {
  for (const QString& text : {QStringLiteral("Reboot required"), kMultiLine}) {
    SCOPED_TRACE(text.toStdString());
    ShownTable t;
    HistoryMessage message = Reply(Message(text), "warning", true, "Delay for 1h");
    MessageTableItem* item = t.Add(message);
    NotificationReply* reply = item->notificationReplyField();
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(reply->isVisible());
    EXPECT_EQ(reply->sentLabel()->text(), QStringLiteral("Delay for 1h"));
    EXPECT_FALSE(reply->iconView()->pixmap().isNull());
    QWidget* links = item->linkFields();
    EXPECT_EQ(reply->parentWidget(), links);
    // The widgets have different parents, so their right edges are compared in the item's
    // coordinates.
    EXPECT_EQ(RightEdgeIn(reply, item), RightEdgeIn(links, item));
    EXPECT_EQ(RightEdgeIn(links, item), RightEdgeIn(item->textField(), item));
    // A hidden link takes no room in the row, so its geometry is compared only while it is
    // visible.
    if (item->moreField()->isVisible()) {
      EXPECT_GT(reply->x(), item->moreField()->geometry().right());
    }
  }
}

// The answer's room counts its icon as it is: beside an icon wider than the usual allowance the
// answer still takes one line when the row has room for it.
TEST(MessageTableItem, SentWarningAnswerHasRoomForItsIconAndItsText) {
  ShownTable t(600);
  HistoryMessage message = Reply(Message("Reboot required"), "warning", true, "Reboot Now");
  message.replyWarningIcon = testing_support::Icon(40);
  MessageTableItem* item = t.Add(message);
  QLabel* label = item->notificationReplyField()->sentLabel();
  EXPECT_EQ(label->text(), QStringLiteral("Reboot Now"));
  // The horizontal advance is the width of the whole answer on one line; a narrower label would
  // have to wrap or cut it.
  EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
}

// However long the text and whether or not the list knew its width when the row was made,
// the date keeps its column inside the row.
TEST(MessageTableItem, LongTextNeverPushesTheDateOffTheRow) {
  // The first text can wrap at its spaces. The second is one word of 2000 letters with no space to
  // break at, so a label could demand its full width and push the date away.
  const QString words = QStringLiteral("word ").repeated(400);
  const QString oneWord = QString(2000, QLatin1Char('W'));
  for (const QString& text : {words, oneWord}) {
    ShownTable t(360);
    t.table.addMessage(Message(text));  // before the list is shown
    t.table.show();
    Settle();
    auto* item = dynamic_cast<MessageTableItem*>(t.table.rowWidget(0));
    ASSERT_NE(item, nullptr);
    // Collapsed has to come first, because moreAction() toggles the state rather than setting it.
    for (bool expanded : {false, true}) {
      SCOPED_TRACE(expanded ? "expanded" : "collapsed");
      if (expanded) {
        item->moreAction();
        Settle();
      }
      // Compared with the viewport, not the table, since a vertical scroll bar takes its width
      // from the rows.
      EXPECT_EQ(item->width(), t.table.viewport()->width());
      QLabel* date = item->dateField();
      EXPECT_EQ(date->width(), item->dateFieldWidth());
      // With a viewport of 360 pixels the date must end by 360 - 20 = 340.
      EXPECT_LE(RightEdgeIn(date, item), item->width() - MessageTableItem::kTrailing);
      EXPECT_LE(RightEdgeIn(item->textField(), item), date->mapTo(item, QPoint(0, 0)).x());
      EXPECT_EQ(item->textField()->width(), item->textColumnWidth());
    }
  }
}

}  // namespace
}  // namespace tellora::tray::qt
