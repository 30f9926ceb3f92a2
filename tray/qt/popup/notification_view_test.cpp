/*
 * Runs the warning pop-up's view inside a plain host window and checks its layout, its replies and
 * the life of its option area. The fixture gives the view an icon, a title and a one-line text; a
 * test adds options with setReplyOn and, where positions or visibility matter, shows the host
 * first. Choices reach the view as real mouse clicks or as points in window coordinates. The host
 * records what the callbacks receive, and the tests compare that with the expected pair of
 * identifier and option text.
 */
#include "tray/qt/popup/notification_view.h"

#include <gmock/gmock.h>

#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QTime>

#include "tray/qt/popup/popup_test_support.h"
#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

using ::testing::ElementsAre;
using testing::Host;
using ::testing::IsEmpty;
using ::testing::Pair;
using testing::SolidImage;

constexpr int kWidth = 400;

class PopupNotificationViewTest : public ::testing::Test {
 protected:
  PopupNotificationViewTest() {
    host.view->setIcon(SolidImage(78, 78));
    host.view->setTitle("Restart required");
    host.view->setText("Updates were installed.");
  }
  // Fits the window first: an option area added or changed since the last fit moves its buttons,
  // and a click needs the laid-out size to find the centre.
  void Click(QWidget* widget) {
    host.Fit();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  // Call only after setReplyOn, since optionArea() is null without a request. The reference
  // belongs to the current area, so it must not be kept across another setReplyOn or setReplyOff.
  const std::vector<OptionButton*>& Options() { return host.view->optionArea()->options(); }

  Host<NotificationView> host{kWidth};
};

TEST_F(PopupNotificationViewTest, GridKeepsItsPaddingsAndShowsTheTime) {
  host.Show();
  NotificationView& view = *host.view;
  EXPECT_EQ(view.iconView()->geometry().topLeft(), QPoint(15, 10));
  // Side padding, icon column and column spacing: the title starts at 109.
  EXPECT_EQ(view.titleField()->x(), 15 + 78 + 16);
  EXPECT_EQ(view.titleField()->contentsMargins(), QMargins(0, 5, 0, 5));
  EXPECT_EQ(view.textGap(), 0);
  EXPECT_EQ(view.bottomGap(), 15);
  // QRect::right() is the last pixel inside, so a right padding of 15 in a width of 400 gives 384.
  EXPECT_EQ(view.timeField()->geometry().right(), kWidth - 15 - 1);
  EXPECT_EQ(view.timeField()->palette().color(QPalette::WindowText), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(view.timeField()->font(), view.style().textFont);
  // The clock differs from run to run, so the text only has to parse as a time in the system's
  // short format.
  EXPECT_TRUE(QLocale::system().toTime(view.timeField()->text(), QLocale::ShortFormat).isValid())
      << view.timeField()->text().toStdString();
}

TEST_F(PopupNotificationViewTest, WithoutReplyRequestThereAreNoOptions) {
  host.Show();
  EXPECT_EQ(host.view->optionArea(), nullptr);
}

TEST_F(PopupNotificationViewTest, ChosenOptionIsSentOnceAndClosesTheWindow) {
  host.view->setReplyOn("warn-9", SolidImage(22, 19), {"Reboot Now", "Delay for 1h", "Decline"});
  host.Show();
  // The option area changes both gaps: without one they are 0 and 15, as the first test checks.
  EXPECT_EQ(host.view->textGap(), 10);
  EXPECT_EQ(host.view->bottomGap(), 10);
  ASSERT_EQ(Options().size(), 3u);
  for (OptionButton* button : Options()) EXPECT_TRUE(button->isVisible());

  Click(Options()[1]);
  EXPECT_THAT(host.reported.warningReplies, ElementsAre(Pair("warn-9", "Delay for 1h")));
  EXPECT_FALSE(host.window->isVisible());
  for (OptionButton* button : Options()) {
    // isHidden() is true only for a widget hidden itself; isVisible() would be false already
    // because the window closed.
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(button->isEnabled());
  }
  // Nothing can send again.
  EXPECT_FALSE(Options()[0]->Click());
  // Goes past the disabled button straight to the area, which must refuse a second reply by
  // itself.
  host.view->optionArea()->optionReply(Options()[2]);
  EXPECT_EQ(host.reported.warningReplies.size(), 1u);
}

TEST_F(PopupNotificationViewTest, EmptyOptionTurnsRedAndSendsNothing) {
  host.view->setReplyOn("warn-1", SolidImage(22, 19), {"", "OK"});
  host.Show();
  Click(Options()[0]);
  EXPECT_EQ(Options()[0]->borderColor(), kInvalidRed);
  EXPECT_THAT(host.reported.warningReplies, IsEmpty());
  EXPECT_TRUE(host.window->isVisible());
  // A refused option must not use up the request: the other button still works and sends under the
  // same identifier.
  EXPECT_TRUE(Options()[1]->isEnabled());
  Click(Options()[1]);
  EXPECT_THAT(host.reported.warningReplies, ElementsAre(Pair("warn-1", "OK")));
}

TEST_F(PopupNotificationViewTest, ForwardedClickReachesTheOptionUnderThePoint) {
  host.view->setReplyOn("warn-2", SolidImage(22, 19), {"Reboot Now", "Decline"});
  host.Show();
  const QPoint onDecline = host.CentreOf(Options()[1]);
  EXPECT_FALSE(host.view->mouseDownEvent(onDecline));  // the view routes only "more"
  EXPECT_TRUE(host.view->optionArea()->mouseDownEvent(onDecline));
  EXPECT_THAT(host.reported.warningReplies, ElementsAre(Pair("warn-2", "Decline")));
}

TEST_F(PopupNotificationViewTest, ManyOptionsWrapInRowsInsideTheView) {
  QStringList options;
  for (int i = 0; i < 8; ++i) options << QString("Remind me again in %1 hours").arg(i + 1);
  options << "An option text so long that its button cannot fit the width of the option area";
  QString line;
  // 150 characters without a line break, so the first line is too wide for its column and "more"
  // has to find room beside it.
  for (int i = 0; i < 30; ++i) line += "long ";
  host.view->setText(line);
  host.view->setReplyOn("warn-3", SolidImage(22, 19), options);
  host.Show();
  NotificationReply* area = host.view->optionArea();
  EXPECT_GT(area->optionRows().rows.size(), 2u);
  EXPECT_TRUE(area->optionRows().twoLines.back());
  EXPECT_TRUE(host.InsideView(area));
  for (OptionButton* button : area->options()) EXPECT_TRUE(host.InsideView(button));
  EXPECT_TRUE(host.InsideView(host.view->timeField()));
  EXPECT_TRUE(host.InsideView(host.view->moreLink()));
  EXPECT_TRUE(host.InsideView(host.view->textField()));
  EXPECT_EQ(host.view->width(), kWidth);
}

TEST_F(PopupNotificationViewTest, NextRequestReplacesTheAreaAndReplyOffRemovesIt) {
  host.view->setReplyOn("warn-4", SolidImage(22, 19), {"A"});
  QPointer<NotificationReply> first = host.view->optionArea();
  host.view->setReplyOn("warn-5", SolidImage(22, 19), {"B", "C"});
  // Runs the pending deferred deletions now, as no event loop is running to do it; the QPointer
  // turns null once the old area is destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(host.view->optionArea()->messageID(), "warn-5");
  EXPECT_EQ(Options().size(), 2u);

  host.view->setReplyOff();
  EXPECT_EQ(host.view->optionArea(), nullptr);
  EXPECT_EQ(host.view->messageID(), "");
  EXPECT_EQ(host.view->bottomGap(), 15);
}

// Width 0 leaves 0 - 30 - 78 - 16 = -124 pixels by replyCellWidth's sum, so no button can join
// another; each still gets a row of its own.
TEST(PopupNotificationViewWidthZero, EachOptionAfterTheFirstStartsARow) {
  Host<NotificationView> host(0);
  host.view->setReplyOn("warn-6", SolidImage(22, 19), {"A", "B", "C"});
  EXPECT_EQ(host.view->optionArea()->optionRows().rows.size(), 3u);
}

}  // namespace
}  // namespace tellora::tray::qt
