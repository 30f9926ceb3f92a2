/*
 * Tests of the message pop-up's view, driven through a host that shows the view, fits it and
 * records what it reports. The fixture fills in icon, title, text and identifier, and the tests
 * then click the real widgets or forward points in window coordinates. They cover two paths out of
 * the view: a reply, reported with the identifier while the window stays open, and the close
 * cross, which reports the message read and closes the window. The last test builds a host of its
 * own to check the view when it has no window to close.
 */
#include "tray/qt/popup/message_view.h"

#include <gmock/gmock.h>

#include <QTest>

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

class PopupMessageViewTest : public ::testing::Test {
 protected:
  PopupMessageViewTest() {
    host.view->setIcon(SolidImage(78, 78));
    host.view->setTitle("Backup");
    host.view->setText("Your backup finished.");
    host.view->setMessageID("msg-1");
  }
  // Fits the host first because the click goes to the centre of the widget's rect, which must
  // already have its final size. The widget must not be null, so tests assert on pointers that
  // could be.
  void Click(QWidget* widget) {
    host.Fit();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  Host<MessageView> host{kWidth};
};

// The expected positions are sums of paddings and columns. Title and text start at 15 + 78 + 16 =
// 109: left padding, icon, spacing. QRect::right() is the last pixel inside the rectangle, hence
// the extra 1: the 12-pixel cross covers 373 to 384 in a view 400 wide, leaving 15 free.
TEST_F(PopupMessageViewTest, GridKeepsItsPaddingsAndColumns) {
  host.Show();
  MessageView& view = *host.view;
  EXPECT_EQ(view.iconView()->geometry().topLeft(), QPoint(15, 15));
  EXPECT_EQ(view.iconView()->size(), QSize(78, 78));
  EXPECT_EQ(view.titleField()->x(), 15 + 78 + 16);
  EXPECT_EQ(view.titleField()->y(), 15);
  EXPECT_EQ(view.titleField()->contentsMargins(), QMargins(0, 10, 0, 10));
  EXPECT_EQ(view.textScroller()->x(), 15 + 78 + 16);
  EXPECT_EQ(view.closeButton()->size(), QSize(12, 12));
  EXPECT_EQ(view.closeButton()->geometry().right(), kWidth - 15 - 1);
  EXPECT_EQ(view.textGap(), 1);
  EXPECT_EQ(view.bottomGap(), 15);
  EXPECT_EQ(view.titleField()->palette().color(QPalette::WindowText), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(view.moreLink()->shownColor(), kPopupLinkColor);
  EXPECT_EQ(view.separator(), nullptr);
}

TEST_F(PopupMessageViewTest, CloseCrossReportsReadAndClosesTheWindow) {
  host.Show();
  Click(host.view->closeButton());
  EXPECT_THAT(host.reported.read, ElementsAre("msg-1"));
  EXPECT_FALSE(host.window->isVisible());
}

TEST_F(PopupMessageViewTest, WithoutReplyRequestThereIsNoReplyLinkNorControls) {
  host.Show();
  // Either state passes, since a view that never had a reply request need not have built the link.
  EXPECT_TRUE(host.view->replyLink() == nullptr || host.view->replyLink()->isHidden());
  EXPECT_EQ(host.view->replyControls(), nullptr);
}

// Follows one reply from link to cross. The bottom gap shows the state: 15 with the controls
// closed, 0 while they are open, 15 again once closing has removed them.
TEST_F(PopupMessageViewTest, SentReplyKeepsTheWindowOpenUntilTheCross) {
  host.view->setReplyOn(SolidImage(22, 19), {});
  host.Show();
  ASSERT_NE(host.view->replyLink(), nullptr);
  EXPECT_TRUE(host.view->replyLink()->isVisible());
  EXPECT_EQ(host.view->replyLink()->linkText(), "Reply");
  EXPECT_EQ(host.view->textGap(), 10);
  EXPECT_EQ(host.view->bottomGap(), 15);

  Click(host.view->replyLink());
  // Read only after the click, because the controls do not exist until the link is used.
  MessageReply* controls = host.view->replyControls();
  ASSERT_NE(controls, nullptr);
  host.Fit();
  EXPECT_TRUE(controls->isVisible());
  EXPECT_TRUE(host.view->replyLink()->isHidden());
  EXPECT_EQ(controls->width(), kWidth - 30);
  EXPECT_EQ(host.view->bottomGap(), 0);
  EXPECT_GE(controls->y(), host.view->textField()->mapTo(host.view, QPoint(0, 0)).y());

  QTest::keyClicks(controls->replyField(), "On my way");
  Click(controls->replyButton());
  EXPECT_THAT(host.reported.replies, ElementsAre(Pair("msg-1", "On my way")));
  EXPECT_TRUE(host.window->isVisible());
  EXPECT_TRUE(controls->sent());
  EXPECT_EQ(controls->replyField()->text(), "On my way");
  // Replying alone does not report the message read; that comes from the cross further down.
  EXPECT_THAT(host.reported.read, IsEmpty());

  Click(host.view->closeButton());
  EXPECT_THAT(host.reported.read, ElementsAre("msg-1"));
  EXPECT_FALSE(host.window->isVisible());
  EXPECT_EQ(host.view->replyControls(), nullptr);
  EXPECT_TRUE(host.view->replyLink()->isHidden());
  EXPECT_EQ(host.view->bottomGap(), 15);
}

TEST_F(PopupMessageViewTest, ReplyOptionsAreOfferedAsButtons) {
  host.view->setReplyOn(SolidImage(22, 19), {"Yes", "No"});
  host.Show();
  // Takes the forwarded path instead of a real mouse event: the point is in window coordinates and
  // the view itself finds the link under it.
  EXPECT_TRUE(host.view->mouseDownEvent(host.CentreOf(host.view->replyLink())));
  MessageReply* controls = host.view->replyControls();
  ASSERT_NE(controls, nullptr);
  // Has to stop the test on failure, as the second option is indexed below.
  ASSERT_EQ(controls->options().size(), 2u);
  EXPECT_TRUE(controls->replyBlock()->isHidden());  // options only
  Click(controls->options()[1]);
  EXPECT_THAT(host.reported.replies, ElementsAre(Pair("msg-1", "No")));
  EXPECT_TRUE(host.window->isVisible());
}

TEST_F(PopupMessageViewTest, ReplyLinkComesBackForTheNextRequest) {
  host.view->setReplyOn(SolidImage(22, 19), {});
  host.Show();
  LinkField* link = host.view->replyLink();
  // Closing hides the link without destroying it, so the pointer taken above stays valid for the
  // comparison after the second request.
  host.view->closeAction();
  EXPECT_TRUE(link->isHidden());
  host.view->setMessageID("msg-2");
  host.view->setReplyOn(SolidImage(22, 19), {"Fine"});
  host.Show();
  EXPECT_EQ(host.view->replyLink(), link);  // built once, reused
  EXPECT_TRUE(link->isVisible());
  host.view->replyShowAction();
  Click(host.view->replyControls()->options()[0]);
  // The reply must carry the second identifier, which shows that the reused view kept nothing of
  // the first request.
  EXPECT_THAT(host.reported.replies, ElementsAre(Pair("msg-2", "Fine")));
}

TEST_F(PopupMessageViewTest, ForwardedClickOnTheCrossCloses) {
  host.Show();
  EXPECT_TRUE(host.view->mouseDownEvent(host.CentreOf(host.view->closeButton())));
  EXPECT_THAT(host.reported.read, ElementsAre("msg-1"));
  EXPECT_FALSE(host.window->isVisible());
}

TEST(PopupMessageViewWithoutWindow, HidesTheCrossAndDrawsALineBelow) {
  Host<MessageView> host(kWidth, /*withWindow=*/false);
  host.view->setMessageID("msg-3");
  host.Show();
  EXPECT_TRUE(host.view->closeButton()->isHidden());
  ASSERT_NE(host.view->separator(), nullptr);
  EXPECT_EQ(host.view->separator()->height(), 1);
  EXPECT_EQ(host.view->separator()->width(), kWidth);
  EXPECT_GE(host.view->separator()->y(), host.view->iconView()->geometry().bottom());
  // With no window given to the view, closing neither reports the message read nor hides the
  // widget the host shows it in.
  host.view->closeAction();
  EXPECT_THAT(host.reported.read, IsEmpty());
  EXPECT_TRUE(host.window->isVisible());
}

}  // namespace
}  // namespace tellora::tray::qt
