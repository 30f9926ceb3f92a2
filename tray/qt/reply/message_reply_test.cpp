/*
 * Drives a MessageReply through simulated typing, clicks and hover events, and checks what it
 * sends, how it looks afterwards and how it lays itself out. Tests of a live view build a Fixture,
 * whose callback collects the sent texts in a vector, add options where needed, and then call Show
 * so that geometry and visibility are settled before they are read. Hover hands enter and leave
 * events straight to a widget, without a real mouse. Views built by initAsSent need no Fixture:
 * they start out answered and take no callback.
 */
#include "tray/qt/reply/message_reply.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <cmath>

#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Declared ahead because Fixture::Show calls it before its definition.
void Hover(QWidget* widget, bool enter);

// The callback keeps a pointer to the Fixture, so the Fixture must stay where it was built. The
// vector is declared before the view, so it is built first and outlives the view that writes to
// it.
struct Fixture {
  std::vector<std::string> sent;
  MessageReply reply{[this](std::string text) { sent.push_back(std::move(text)); }};

  Fixture() {
    // A set family and pixel size keep the measured heights, widths and row breaks from following
    // the desktop's default font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    reply.setReplyFont(font);
  }
  void Show(int width) {
    reply.setWidth(width);
    reply.show();
    // Layout requests are posted, not run at once; without this the tests could read geometry from
    // before the layout.
    QApplication::processEvents();
    // The pointer of an earlier test may rest where the new view appears.
    for (OptionButton* button : reply.options()) Hover(button, false);
  }
};

// sendEvent runs the widget's handler before it returns, so the new colour and cursor can be
// checked on the next line. The real pointer does not move, so a later paint that compares
// QCursor::pos() with the widget can drop the hover again.
void Hover(QWidget* widget, bool enter) {
  if (enter) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &event);
  } else {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
  }
}

TEST(MessageReply, FreshViewAsksForAQuickReply) {
  Fixture f;
  f.Show(300);
  EXPECT_EQ(f.reply.replyField()->placeholderText(), QStringLiteral("Send quick reply..."));
  EXPECT_TRUE(f.reply.replyField()->text().isEmpty());
  EXPECT_TRUE(f.reply.replyButton()->isVisible());
  EXPECT_EQ(f.reply.replyBlock()->height(), 40);
  // What is left for the field beside the 40-pixel send button and 15 further pixels: 245.
  EXPECT_EQ(f.reply.replyField()->width(), 300 - 40 - 15);
  EXPECT_EQ(f.reply.replyBlock()->borderColor(), kReplyBoxBorder);
}

TEST(MessageReply, ReturnSendsNothing) {
  Fixture f;
  f.Show(300);
  QTest::keyClicks(f.reply.replyField(), QStringLiteral("hello"));
  // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
  QTest::keyClick(f.reply.replyField(), Qt::Key_Return);
  QTest::keyClick(f.reply.replyField(), Qt::Key_Enter);
  EXPECT_THAT(f.sent, IsEmpty());
  EXPECT_FALSE(f.reply.sent());
}

TEST(MessageReply, EmptySendTurnsBorderRedThenTextIsSentOnce) {
  Fixture f;
  f.Show(300);
  QTest::mouseClick(f.reply.replyButton(), Qt::LeftButton);
  EXPECT_THAT(f.sent, IsEmpty());
  EXPECT_EQ(f.reply.replyBlock()->borderColor(), kInvalidRed);
  // A refused empty send must leave the field open, because the same view goes on to a valid reply
  // below.
  EXPECT_FALSE(f.reply.replyField()->isReadOnly());

  QTest::keyClicks(f.reply.replyField(), QStringLiteral("On my way"));
  QTest::mouseClick(f.reply.replyButton(), Qt::LeftButton);
  QTest::mouseClick(f.reply.replyButton(), Qt::LeftButton);  // hidden and disabled now
  // Calls the send action past the button, which shows that the view itself refuses a second reply
  // and does not rely on the button being disabled.
  f.reply.replyAction();
  EXPECT_THAT(f.sent, ElementsAre("On my way"));
  EXPECT_TRUE(f.reply.replyField()->isReadOnly());
  EXPECT_FALSE(f.reply.replyField()->isEnabled());
  EXPECT_FALSE(f.reply.replyButton()->isVisible());
  // Stops the test on a null label, which the following lines dereference.
  ASSERT_NE(f.reply.sentLabel(), nullptr);
  EXPECT_EQ(f.reply.sentLabel()->text(), QStringLiteral("Reply Sent"));
  EXPECT_TRUE(f.reply.sentLabel()->isVisible());
  EXPECT_EQ(f.reply.sentLabel()->palette().color(QPalette::WindowText), kReplySentGreen);
  EXPECT_EQ(f.reply.replyBlock()->background(), kReplySentBackground);
}

TEST(MessageReply, FieldKeepsFiftyCharactersAndSendsUtf8) {
  Fixture f;
  f.Show(300);
  QTest::keyClicks(f.reply.replyField(), QString(60, QLatin1Char('x')));
  // Of 60 typed characters 50 stay: the surplus is dropped, not the whole text.
  EXPECT_EQ(f.reply.replyField()->text().size(), 50);

  Fixture g;
  g.Show(300);
  // setText avoids typing letters outside ASCII. The callback gets a std::string of UTF-8, so
  // these 5 letters must arrive as 7 bytes.
  g.reply.replyField()->setText(QString::fromUtf8("Grüße"));
  g.reply.replyAction();
  EXPECT_THAT(g.sent, ElementsAre("Grüße"));
}

TEST(MessageReply, SendButtonHoverTintsAndShowsPointingHand) {
  Fixture f;
  f.Show(300);
  SendButton* button = f.reply.replyButton();
  EXPECT_EQ(button->tint(), kButtonColor);
  // No events are processed between the hover and the checks; a paint would look at the real
  // pointer position and could clear the hover set here.
  Hover(button, true);
  EXPECT_EQ(button->tint(), kHoveredButton);
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  Hover(button, false);
  EXPECT_EQ(button->tint(), kButtonColor);
  EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
}

TEST(MessageReply, ChosenOptionTurnsGreenOthersGrey) {
  Fixture f;
  f.reply.addOptions({QStringLiteral("Yes"), QStringLiteral("No")}, false);
  f.Show(300);
  EXPECT_FALSE(f.reply.replyBlock()->isVisible());  // only the options answer
  // Guards the indexing below, which would run past the end of a shorter list.
  ASSERT_EQ(f.reply.options().size(), 2u);
  OptionButton* yes = f.reply.options()[0];
  OptionButton* no = f.reply.options()[1];
  EXPECT_EQ(yes->textColor(), kButtonColor);
  EXPECT_EQ(yes->borderColor(), kButtonColor);

  QTest::mouseClick(yes, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(no, Qt::LeftButton, {}, QPoint(5, 5));  // inert once sent
  EXPECT_THAT(f.sent, ElementsAre("Yes"));
  EXPECT_EQ(yes->textColor(), kReplySentGreen);
  EXPECT_EQ(yes->borderColor(), kReplySentGreen);
  EXPECT_EQ(no->textColor(), kNotChosenGrey);
  EXPECT_FALSE(yes->isEnabled());
  EXPECT_FALSE(no->isEnabled());
  QApplication::processEvents();
  EXPECT_TRUE(f.reply.replyBlock()->isVisible());  // the box returns with the answer
  EXPECT_EQ(f.reply.replyField()->text(), QStringLiteral("Yes"));
  EXPECT_EQ(f.reply.sentLabel()->text(), QStringLiteral("Reply Sent"));
}

TEST(MessageReply, OptionHoverOnlyWhileEnabled) {
  Fixture f;
  f.reply.addOptions({QStringLiteral("Yes"), QStringLiteral("No")}, false);
  f.Show(300);
  OptionButton* yes = f.reply.options()[0];
  Hover(yes, true);
  EXPECT_EQ(yes->textColor(), kHoveredButton);
  EXPECT_EQ(yes->cursor().shape(), Qt::PointingHandCursor);
  Hover(yes, false);
  EXPECT_EQ(yes->textColor(), kButtonColor);
  EXPECT_EQ(yes->cursor().shape(), Qt::ArrowCursor);

  // Answers without a mouse event. The other option is then disabled, so its enterEvent returns
  // early, and its sent colour outranks the hover colour in any case.
  f.reply.optionReply(yes);
  OptionButton* no = f.reply.options()[1];
  Hover(no, true);
  EXPECT_EQ(no->textColor(), kNotChosenGrey);
  EXPECT_EQ(no->cursor().shape(), Qt::ArrowCursor);
}

TEST(MessageReply, HoverDropsWhenALayoutMovedTheButtonFromUnderThePointer) {
  Fixture f;
  f.reply.addOptions({QStringLiteral("Yes"), QStringLiteral("No")}, false);
  f.Show(300);
  OptionButton* yes = f.reply.options()[0];
  // The pointer is really moved here, since grab() runs paintEvent, which compares QCursor::pos()
  // with the button's rectangle. The enter event alone would not pass that check.
  QCursor::setPos(yes->mapToGlobal(QPoint(3, 3)));
  Hover(yes, true);
  yes->grab();  // drawn while the pointer is over it: stays hovered
  EXPECT_EQ(yes->textColor(), kHoveredButton);

  // In the button's own coordinates this lies outside its rectangle. The button still counts as
  // hovered until the next paint notices.
  QCursor::setPos(yes->mapToGlobal(QPoint(-50, -50)));  // no leave event follows
  yes->grab();
  EXPECT_EQ(yes->textColor(), kButtonColor);
  EXPECT_EQ(yes->cursor().shape(), Qt::ArrowCursor);
}

TEST(MessageReply, EmptyOptionIsNotSent) {
  Fixture f;
  f.reply.addOptions({QString(), QStringLiteral("Later")}, false);
  f.Show(300);
  // Click takes the same path as a mouse press, so the callback runs with the empty option. The
  // refusal marks that option alone and leaves the other one open for an answer.
  f.reply.options()[0]->Click();
  EXPECT_THAT(f.sent, IsEmpty());
  EXPECT_EQ(f.reply.options()[0]->borderColor(), kInvalidRed);
  EXPECT_TRUE(f.reply.options()[1]->isEnabled());
}

TEST(MessageReply, OptionsFollowTheRowRule) {
  Fixture f;
  const QString longText(60, QLatin1Char('w'));
  f.reply.addOptions(
      {QStringLiteral("Yes"), QStringLiteral("No"), longText, QStringLiteral("Maybe")}, false);
  f.Show(300);
  const OptionRows& rows = f.reply.optionRows();
  using Rows = std::vector<std::vector<std::size_t>>;
  // "Yes" and "No" fit side by side. The 60 letters are wider than 300, so that button wraps and
  // sits alone. It still counts with its one-line width, so "Maybe" cannot join it and opens a
  // third row.
  EXPECT_EQ(rows.rows, (Rows{{0, 1}, {2}, {3}}));
  const auto& b = f.reply.options();
  EXPECT_EQ(b[0]->y(), b[1]->y());
  EXPECT_LT(b[1]->y(), b[2]->y());
  EXPECT_EQ(b[2]->width(), 300);
  // Rounds up just as ButtonSize does; another rounding could differ by a pixel when the font
  // height is fractional.
  const int line = static_cast<int>(std::ceil(QFontMetricsF(b[0]->font()).height()));
  EXPECT_EQ(b[0]->height(), line + 14);
  // The padding of 14 is added once per button, not once per line.
  EXPECT_EQ(b[2]->height(), 2 * line + 14);
  EXPECT_EQ(b[0]->width(), static_cast<int>(b[0]->ButtonWidth()));
}

TEST(MessageReply, ForwardedClicksReachTheControlUnderThePoint) {
  Fixture f;
  f.reply.addOptions({QStringLiteral("Yes"), QStringLiteral("No")}, false);
  f.Show(300);
  OptionButton* no = f.reply.options()[1];
  // The point (width, height) is one past the last pixel that QRect::contains would accept. The
  // forwarded click must still hit, because an edge counts as inside.
  const QPoint edge = no->mapTo(&f.reply, QPoint(no->width(), no->height()));
  // The point is (299, 200), far below the single row of options, so nothing is hit and the call
  // reports false.
  EXPECT_FALSE(f.reply.mouseDownEvent(QPoint(299, 0) + QPoint(0, 200)));
  EXPECT_TRUE(f.reply.mouseDownEvent(edge));
  EXPECT_THAT(f.sent, ElementsAre("No"));
  EXPECT_FALSE(f.reply.mouseDownEvent(edge));  // disabled now
}

TEST(MessageReply, ToolTipOnlyPastThirtySevenCharacters) {
  struct Case {
    int length;
    bool toolTip;
  };
  // 37 is the longest text without a tool tip, 38 the shortest with one, and 50 the most the field
  // holds.
  for (const Case c : {Case{37, false}, Case{38, true}, Case{50, true}}) {
    SCOPED_TRACE(c.length);
    const QString text(c.length, QLatin1Char('r'));
    Fixture f;
    f.Show(300);
    QTest::keyClicks(f.reply.replyField(), text);
    f.reply.replyAction();
    EXPECT_EQ(f.reply.replyField()->toolTip(), c.toolTip ? text : QString());
    // A reply built as already sent must keep to the same limit as one sent from a live view.
    auto built = MessageReply::initAsSent(text);
    EXPECT_EQ(built->replyField()->toolTip(), c.toolTip ? text : QString());
  }
}

// The box keeps its 40 pixels and grows when the reply font needs it, so that a larger desktop
// text size never fills it to its edges, before and after sending.
TEST(MessageReply, BoxHoldsTheReplyLineAtAnyTextSize) {
  for (const int pixels : {14, 21, 28, 42}) {
    SCOPED_TRACE(pixels);
    Fixture f;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    // Replaces the fixture's 14-pixel font before the view is shown, so the first layout already
    // uses the size under test.
    f.reply.setReplyFont(font);
    f.Show(400);
    const QFontMetrics line(font);
    const ReplyBox* box = f.reply.replyBlock();
    if (pixels == 14) {
      EXPECT_EQ(box->height(), 40);
    }
    // At least 6 pixels must stay free above and below the line. With the 42-pixel font, the line
    // and these 12 pixels no longer fit into 40, so the box has to grow.
    EXPECT_GE(box->height(), line.height() + 2 * 6);
    EXPECT_GE(f.reply.replyField()->height(), line.height());
    f.reply.replyField()->setText(QStringLiteral("Yes, fine"));
    f.reply.replyAction();
    QApplication::processEvents();
    EXPECT_GE(f.reply.sentLabel()->height(), line.height());
    // The label's corner is mapped into the box's coordinates first, as rect() is in those; the
    // whole label must then lie inside, not just its corner.
    EXPECT_TRUE(box->rect().contains(
        QRect(f.reply.sentLabel()->mapTo(box, QPoint(0, 0)), f.reply.sentLabel()->size())));
  }
}

TEST(MessageReply, BuiltAsSent) {
  auto empty = MessageReply::initAsSent(QString());
  EXPECT_TRUE(empty->sent());
  // With no text to show, the field itself takes the words of the label.
  EXPECT_EQ(empty->replyField()->text(), QStringLiteral("Reply Sent"));
  EXPECT_EQ(empty->sentLabel()->text(), QStringLiteral("Reply Sent"));
  EXPECT_FALSE(empty->replyField()->isEnabled());
  // No send button exists in a view built as sent, so callers must expect null. A live view keeps
  // its button after sending and only hides it.
  EXPECT_EQ(empty->replyButton(), nullptr);
  EXPECT_EQ(empty->replyBlock()->background(), kReplySentBackground);

  auto given = MessageReply::initAsSent(QStringLiteral("Done"));
  EXPECT_EQ(given->replyField()->text(), QStringLiteral("Done"));
  EXPECT_FALSE(given->mouseDownEvent(QPoint(20, 20)));  // nothing to click any more
}

// The history builds a sent reply first and gives it its font after: the sent column must
// still hold "Reply Sent" whole (a longer translation was cut at the usual size).
TEST(MessageReply, BuiltAsSentFitsTheSentLabelInTheFontGivenLater) {
  auto built = MessageReply::initAsSent(QStringLiteral("Yes, all good"));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(28);
  built->setReplyFont(font);
  built->setWidth(400);
  built->show();
  // A null receiver means every object: the pending layout requests are delivered now, without
  // running the other events.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_GE(built->sentLabel()->width(),
            QFontMetrics(font).horizontalAdvance(QStringLiteral("Reply Sent")));
}

TEST(MessageReply, RendersTheBoxAndTintedSendButton) {
  Fixture f;
  f.Show(300);
  const QImage shot = f.reply.grab().toImage();
  // Setting the variable to a path saves the picture for a look by eye; the checks are the same
  // either way.
  if (qEnvironmentVariableIsSet("TELLORA_REPLY_SHOT")) {
    shot.save(qEnvironmentVariable("TELLORA_REPLY_SHOT") + QStringLiteral(".fresh.png"));
  }
  // Half way down the 40-pixel box the rounded corners are far off, and the 1-pixel line covers
  // the whole pixel, so the border colour is not blended with anything.
  EXPECT_EQ(shot.pixelColor(0, 20).rgb(), kReplyBoxBorder.rgb());
  bool tinted = false;
  const QRect button(f.reply.replyButton()->mapTo(&f.reply, QPoint()), QSize(40, 40));
  // One pixel of the pure tint is enough. Smoothed edges give blended colours, so no fixed
  // position is tested. bottom() and right() are the last pixels inside, hence the <=.
  for (int y = button.top(); y <= button.bottom(); ++y) {
    for (int x = button.left(); x <= button.right(); ++x) {
      tinted = tinted || shot.pixelColor(x, y).rgb() == kButtonColor.rgb();
    }
  }
  EXPECT_TRUE(tinted);
}

TEST(MessageReply, RendersOptionsInButtonColour) {
  Fixture f;
  f.reply.addOptions({QStringLiteral("Yes, please"), QStringLiteral("No"),
                      QStringLiteral("Call me back tomorrow morning")},
                     false);
  f.Show(300);
  const QImage shot = f.reply.grab().toImage();
  if (qEnvironmentVariableIsSet("TELLORA_REPLY_SHOT")) {
    shot.save(qEnvironmentVariable("TELLORA_REPLY_SHOT"));
  }
  OptionButton* first = f.reply.options()[0];
  // The middle of the left edge is clear of the rounded corners, so it shows the border colour
  // unmixed.
  const QPoint leftEdge = first->mapTo(&f.reply, QPoint(0, first->height() / 2));
  EXPECT_EQ(shot.pixelColor(leftEdge).rgb(), kButtonColor.rgb());

  f.reply.optionReply(first);
  QApplication::processEvents();
  const QImage sent = f.reply.grab().toImage();
  if (qEnvironmentVariableIsSet("TELLORA_REPLY_SHOT")) {
    sent.save(qEnvironmentVariable("TELLORA_REPLY_SHOT") + QStringLiteral(".sent.png"));
  }
  // The point was taken before the reply, so this also requires the chosen option to stay in place
  // when the reply box comes back.
  EXPECT_EQ(sent.pixelColor(leftEdge).rgb(), kReplySentGreen.rgb());
}

}  // namespace
}  // namespace tellora::tray::qt
