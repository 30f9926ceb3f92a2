/*
 * Checks the tray's windows from the outside, by pixels, geometry, visibility and the events they
 * report. The LayerTest cases drive a whole QtWindowLayer: their body runs inside RunWith, and
 * RecordingEvents collects what the layer passes on to the core. The later cases build a
 * TicketWindow, HistoryWindow or MessageWindow directly, most of them with fonts at several text
 * scales. Expected positions are worked out from the primary screen's available area, so a screen
 * has to exist but its size doesn't matter to most of the checks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tray/listview/listview.h"
#include "tray/qt/history/message_table_item.h"
#include "tray/qt/history_window.h"
#include "tray/qt/layer_test_support.h"
#include "tray/qt/message_window.h"
#include "tray/qt/notifications.h"
#include "tray/qt/placement.h"
#include "tray/qt/status_badge.h"
#include "tray/qt/text_window.h"
#include "tray/qt/ticket_window.h"

namespace tellora::tray::qt {
namespace {

using testing::RecordingEvents;
using testing::RunWith;
using testing::TestArgs;

// Asked for anew on each call, and without the space the desktop keeps for its panels.
QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A square of one plain colour: whatever size the icon is scaled to, each pixel outside the badge
// must still be this blue.
std::string Png() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(QColor(2, 108, 207));
  QByteArray bytes;
  QBuffer out(&bytes);
  // QImage::save needs a device that is open for writing. The buffer writes into `bytes`, which is
  // declared first and so outlives it.
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Delivers the event straight to the widget before returning, without moving the real pointer. A
// move carries no button, as in hovering; any other type carries the left one.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// grab() paints the widget afresh, so this sees what it would draw now. The point matches an image
// pixel as long as the device pixel ratio is 1.
QColor PixelAt(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

// Returns the first visible button with exactly this text, or null. Hidden ones are passed over
// because a click is meant to go to what the user sees.
template <class Button>
Button* ButtonNamed(QWidget* window, const QString& text) {
  for (Button* button : window->findChildren<Button*>()) {
    if (button->text() == text && button->isVisible()) return button;
  }
  return nullptr;
}

// GoogleTest builds a new fixture for every test, so each one starts with a fresh layer and with
// no events recorded.
class LayerTest : public ::testing::Test {
 protected:
  QtWindowLayer layer{1, TestArgs()};
  RecordingEvents events;
};

TEST_F(LayerTest, HistoryHeaderDrawsItsColoursAndDotsAndOpensTheMenu) {
  RunWith(layer, events, [&] {
    layer.setTitle("Tellora");
    layer.addMenuItem(nullptr, "Quit", 1);
    layer.ShowHistoryWindow();
    HeaderView* header = layer.History()->Header();
    const int w = header->width();
    EXPECT_EQ(header->geometry(), QRect(0, 0, 450, 48));
    EXPECT_EQ(header->text(), "Tellora");
    // The right 48 pixels of the header are the menu zone, and (w - 5, 5) is a spot in it away
    // from the dots, so it shows the zone's background.
    EXPECT_EQ(PixelAt(header, QPoint(w - 5, 5)), QColor(2, 108, 207));
    EXPECT_EQ(PixelAt(header, QPoint(w - 25, 16)), QColor(Qt::white));  // top dot
    EXPECT_EQ(PixelAt(header, QPoint(w - 25, 30)), QColor(Qt::white));  // bottom dot
    EXPECT_EQ(PixelAt(header, QPoint(w - 25, 36)), QColor(2, 108, 207));

    // w - 10 lies inside the 48-wide zone and w - 60 outside it, so the first move must light the
    // zone up and the second must end the hovering.
    SendMouse(header, QEvent::MouseMove, QPoint(w - 10, 24));
    EXPECT_TRUE(header->hovering());
    EXPECT_EQ(PixelAt(header, QPoint(w - 5, 5)), QColor(40, 130, 214));
    SendMouse(header, QEvent::MouseMove, QPoint(w - 60, 24));
    EXPECT_FALSE(header->hovering());

    // The press outside the zone comes first: it has to leave the menu closed, otherwise the check
    // after the second press would prove nothing.
    SendMouse(header, QEvent::MouseButtonPress, QPoint(w - 60, 24));
    EXPECT_FALSE(layer.Menu()->isVisible());
    SendMouse(header, QEvent::MouseButtonPress, QPoint(w - 10, 24));
    EXPECT_TRUE(layer.Menu()->isVisible());
    // Closes the pop-up menu again so that it isn't left open, holding the input, when the run
    // ends.
    layer.Menu()->hide();
  });
}

TEST_F(LayerTest, StatusItemComesAndGoesAndALeftClickShowsTheHistory) {
  RunWith(layer, events, [&] {
    // There is no status item until hidden mode is switched off, so TrayIcon() may be null and is
    // asserted before use.
    EXPECT_EQ(layer.TrayIcon(), nullptr);
    layer.setHiddenMode(false);
    ASSERT_NE(layer.TrayIcon(), nullptr);
    EXPECT_TRUE(layer.TrayIcon()->icon().isNull());  // no icon until set
    layer.setIcon(Png(), false);
    layer.setTooltip("Tellora tray");
    EXPECT_FALSE(layer.TrayIcon()->icon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(layer.TrayIcon()->toolTip(), "Tellora tray");

    // Emits the signal the desktop would cause by a left click, so the test works without a real
    // system tray.
    emit layer.TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(events.clicks, 1);
    EXPECT_TRUE(layer.History()->isVisible());
    // Where the icon is cannot be known here: the top right of the available area.
    EXPECT_EQ(layer.History()->pos(), QPoint(Available().right() + 1 - 450, Available().top()));
    // The menu is the icon's own, for the desktop to show (or export) on a right click.
    EXPECT_EQ(layer.TrayIcon()->contextMenu(), layer.Menu());

    // Hidden mode removes the status item altogether. The one made afterwards starts without icon
    // and tooltip, so both have to be set again.
    layer.setHiddenMode(true);
    EXPECT_EQ(layer.TrayIcon(), nullptr);
    layer.setHiddenMode(false);
    ASSERT_NE(layer.TrayIcon(), nullptr);
    EXPECT_TRUE(layer.TrayIcon()->icon().isNull());
    EXPECT_TRUE(layer.TrayIcon()->toolTip().isEmpty());
  });
}

TEST_F(LayerTest, HeldMessagesShowAsABadgeOnTheIconAndALineUnderTheTooltip) {
  RunWith(layer, events, [&] {
    layer.setHiddenMode(false);
    layer.setIcon(Png(), true);
    layer.setTooltip("Tellora tray");
    // QIcon doesn't enlarge a pixmap beyond its source, so the plain 16 by 16 icon can come back
    // smaller than the 64 asked for. That is why topRight takes the width from the image itself.
    const auto shown = [&] { return layer.TrayIcon()->icon().pixmap(64, 64).toImage(); };
    const auto topRight = [&] { return shown().pixelColor(shown().width() - 1, 0); };
    const QColor plain(2, 108, 207);
    EXPECT_EQ(topRight(), plain);
    EXPECT_TRUE(layer.TrayIcon()->icon().isMask());

    // The count adds a second line to the tooltip, with the plural for 3 and the singular for 1
    // below.
    layer.setHeldCount(3);
    EXPECT_EQ(layer.TrayIcon()->toolTip(), "Tellora tray\n3 messages waiting");
    // The badge sits at the top right; the rest of the icon is unchanged, and a coloured
    // badge is no mask for the desktop to tint.
    ASSERT_EQ(shown().size(), QSize(64, 64));
    // (34, 18) lies within the badge and (8, 56) at the lower left, outside it. Fixed points can
    // be used here because the size of 64 by 64 was asserted just before.
    EXPECT_EQ(shown().pixelColor(34, 18), kBadgeColor);
    EXPECT_EQ(shown().pixelColor(8, 56), plain);
    EXPECT_FALSE(layer.TrayIcon()->icon().isMask());

    layer.setHeldCount(1);
    EXPECT_EQ(layer.TrayIcon()->toolTip(), "Tellora tray\n1 message waiting");
    layer.setTooltip("Help desk");  // a new configuration keeps the count
    EXPECT_EQ(layer.TrayIcon()->toolTip(), "Help desk\n1 message waiting");

    // Zero takes away the badge and the extra tooltip line, and the icon becomes a mask again as
    // it was set.
    layer.setHeldCount(0);
    EXPECT_EQ(layer.TrayIcon()->toolTip(), "Help desk");
    EXPECT_EQ(topRight(), plain);
    EXPECT_TRUE(layer.TrayIcon()->icon().isMask());
  });
}

TEST(StatusBadge, ShowsUpToNineThenNinePlus) {
  EXPECT_EQ(BadgeText(1), "1");
  // The border case: 9 is still shown as it is, and 10 is the first count to be shortened, so the
  // text stays at two characters at most.
  EXPECT_EQ(BadgeText(9), "9");
  EXPECT_EQ(BadgeText(10), "9+");
}

TEST_F(LayerTest, ClosingHidesTheWindowsAndKeepsThem) {
  RunWith(layer, events, [&] {
    layer.ShowHistoryWindow();
    layer.createTicket();
    layer.showTextWindow("Caption", "Title", "Text");
    // The three pointers have different types, so the list has to name QWidget* itself; it can't
    // be deduced.
    for (QWidget* window :
         std::initializer_list<QWidget*>{layer.History(), layer.Ticket(), layer.Text()}) {
      ASSERT_TRUE(window->isVisible());
      // close() returns false because the window turns the close request down and hides itself
      // instead, which is what keeps it for the next time.
      EXPECT_FALSE(window->close());
      EXPECT_FALSE(window->isVisible());
    }
    layer.ShowHistoryWindow();  // the same window again
    EXPECT_TRUE(layer.History()->isVisible());
    // Closing these three windows must not be taken for the reading of a message.
    EXPECT_TRUE(events.reads.empty());
  });
}

TEST_F(LayerTest, TextWindowFitsShortTextsAndScrollsLongOnes) {
  RunWith(layer, events, [&] {
    layer.showTextWindow("About", "Version", "1.0");
    TextWindow* text = layer.Text();
    EXPECT_EQ(text->windowTitle(), "About");
    // 200 by 200 is the smallest size; a text this short doesn't make the window grow, and it
    // needs no scroll bar.
    EXPECT_EQ(text->size(), QSize(200, 200));
    EXPECT_EQ(text->Scroller()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(text->TextLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(text->TitleLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->pos(), QPoint(Available().x() + (Available().width() - 200) / 2,
                                  Available().y() + (Available().height() - 200) / 2));

    QString lines;
    // A hundred lines are far more than the greatest height of 500 can hold, which forces the
    // scrolling case.
    for (int i = 0; i < 100; ++i) lines += QStringLiteral("Line %1 of a long text\n").arg(i);
    layer.showTextWindow("Log", "Last lines", lines.toStdString());
    // `text` was fetched before the second call and still points to the window shown, since the
    // layer reuses one text window.
    EXPECT_EQ(text->windowTitle(), "Log");
    EXPECT_EQ(text->height(), 500);
    EXPECT_GE(text->width(), 200);
    EXPECT_LE(text->width(), 500);
    EXPECT_EQ(text->Scroller()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The long text starts at its first line, whatever was shown in the window before.
    EXPECT_EQ(text->Scroller()->verticalScrollBar()->value(), 0);
    EXPECT_GT(text->Scroller()->widget()->height(), 460);
  });
}

TEST_F(LayerTest, TicketWindowHasItsHeaderAndAFreshFormEachTime) {
  RunWith(layer, events, [&] {
    // The ticket window exists, with its header and a first form, before any ticket is created.
    // Its height is 48 for the header plus 602 for the form.
    TicketWindow* ticket = layer.Ticket();
    EXPECT_EQ(ticket->size(), QSize(450, 650));
    EXPECT_EQ(ticket->Header()->geometry(), QRect(0, 0, 450, 48));
    EXPECT_EQ(ticket->Header()->text(), "Create a Ticket");
    EXPECT_EQ(PixelAt(ticket->Header(), QPoint(3, 3)), QColor(2, 108, 207));
    // A QPointer turns null when its object is deleted, which is how the end of the old form is
    // noticed below.
    QPointer<QWidget> first = ticket->Form();
    layer.createTicket();
    EXPECT_TRUE(ticket->isVisible());
    EXPECT_EQ(QRect(ticket->Form()->mapTo(ticket, QPoint(0, 0)), ticket->Form()->size()),
              QRect(0, 48, 450, 602));
    // The old form is still alive at this point, waiting for its deferred deletion, so the new one
    // can't have been given the same address.
    EXPECT_NE(ticket->Form(), first.data());
    // ReplaceForm disposes of the old form with deleteLater. This carries out such deletions at
    // once instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());  // the old form is gone
    EXPECT_EQ(ticket->pos(), QPoint(Available().x() + (Available().width() - 450) / 2,
                                    Available().y() + (Available().height() - 650) / 2));
  });
}

window::PopupMessage Popup(std::string id, std::vector<std::string> options) {
  // Members in braces are initialised from left to right, so requireReply looks at `options`
  // before optionsList moves its content away. A message asks for a reply exactly when it has
  // options.
  return window::PopupMessage{.icon = nullptr,
                              .title = "New Message",
                              .text = "Please restart",
                              .requireReply = !options.empty(),
                              .messageID = std::move(id),
                              .optionsList = std::move(options),
                              .replyIcon = nullptr};
}

// Matches the whole text and returns null if no option has it, so callers assert the result before
// clicking.
OptionButton* OptionNamed(const std::vector<OptionButton*>& options, const QString& text) {
  for (OptionButton* option : options) {
    if (option->text() == text) return option;
  }
  return nullptr;
}

TEST_F(LayerTest, MessagePopUpRepliesAndReportsReads) {
  RunWith(layer, events, [&] {
    layer.showMessageWindow(Popup("m1", {"Yes", "No"}));
    MessageWindow* popup = layer.Message();
    ASSERT_TRUE(popup->isVisible());
    // The pop-up sits against the right edge of the available area, 10 below its top. right() is
    // the last column inside, hence the + 1.
    EXPECT_EQ(popup->pos(), QPoint(Available().right() + 1 - 450, Available().top() + 10));
    EXPECT_EQ(popup->width(), 450);
    MessageView* view = popup->messageView();
    ASSERT_EQ(popup->shownView(), view);
    // Taken while the reply controls are still closed, for comparison once the link has opened
    // them.
    const int closedHeight = popup->height();

    // replyLink() is checked first because the controls only come into being with the click on it.
    ASSERT_NE(view->replyLink(), nullptr);
    view->replyLink()->Click();
    ASSERT_NE(view->replyControls(), nullptr);
    EXPECT_GT(popup->height(), closedHeight);  // the window grows with the controls
    OptionButton* no = OptionNamed(view->replyControls()->options(), "No");
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(no->Click());
    EXPECT_EQ(events.replies, (std::vector<std::pair<std::string, std::string>>{{"m1", "No"}}));
    EXPECT_TRUE(popup->isVisible());  // a message stays after its reply, shown as sent
    EXPECT_TRUE(view->replyControls()->sent());

    // The cross both hides the pop-up and reports the message as read; the report shows up in
    // events.reads at the end.
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());

    // The next message asks for nothing: no link, and the old controls are gone.
    layer.showMessageWindow(Popup("m2", {}));
    // The link is kept and only hidden, whereas the controls are removed, so one is tested with
    // isHidden and the other for null. The same view serves both messages.
    EXPECT_TRUE(view->replyLink()->isHidden());
    EXPECT_EQ(view->replyControls(), nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);  // the keyboard's cross
    EXPECT_FALSE(popup->isVisible());
    // One entry for each message closed, in order: m1 by the cross and m2 by Escape. The reply to
    // m1 alone added none.
    EXPECT_EQ(events.reads, (std::vector<std::optional<std::string>>{"m1", "m2"}));
    EXPECT_EQ(view->replyControls(), nullptr);
  });
}

TEST_F(LayerTest, WarningPopUpSendsTheChosenOptionAndCloses) {
  RunWith(layer, events, [&] {
    layer.showNotificationWindow(Popup("w1", {"Reboot Now", "Decline"}));
    MessageWindow* popup = layer.Message();
    ASSERT_TRUE(popup->isVisible());
    // Warnings are shown in the same MessageWindow as messages but in a view of their own, and
    // shownView() tells which of the two is in front.
    NotificationView* view = popup->notificationView();
    ASSERT_EQ(popup->shownView(), view);
    ASSERT_NE(view->optionArea(), nullptr);
    OptionButton* reboot = OptionNamed(view->optionArea()->options(), "Reboot Now");
    ASSERT_NE(reboot, nullptr);
    EXPECT_TRUE(reboot->Click());
    // Unlike a message, which stays open to show its reply as sent, a warning closes as soon as an
    // option is chosen.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(events.warningReplies,
              (std::vector<std::pair<std::string, std::string>>{{"w1", "Reboot Now"}}));
    // An answered warning goes to warningReplies only and must not count as a message read.
    EXPECT_TRUE(events.reads.empty());

    // A warning without reply request after one with options offers nothing to answer.
    layer.showNotificationWindow(Popup("w2", {}));
    EXPECT_EQ(view->optionArea(), nullptr);
    // Escape closes it, as the window's close command does: no message is known read.
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(events.reads, (std::vector<std::optional<std::string>>{std::nullopt}));
  });
}

TEST_F(LayerTest, PopUpTakesTheHeightOfTheViewShown) {
  RunWith(layer, events, [&] {
    layer.showMessageWindow(Popup("m1", {"Yes", "No"}));
    MessageWindow* popup = layer.Message();
    // Opening the reply controls first makes the message view as tall as it gets here, so a window
    // that kept its old height would be caught.
    popup->messageView()->replyShowAction();  // the message grows by its reply controls
    const int messageHeight = popup->height();
    popup->messageView()->closeAction();  // the warning comes to a hidden window
    layer.showNotificationWindow(Popup("w1", {"Reboot Now", "Decline"}));
    NotificationView* warning = popup->notificationView();
    // Both views share one window, so its height has to follow the view now shown and not the
    // taller one before it.
    EXPECT_LT(popup->height(), messageHeight);
    EXPECT_EQ(popup->height(), warning->height());
    // Nothing but the bottom padding below the option buttons.
    const QWidget* area = warning->optionArea();
    // mapTo gives the line just below the option area in window coordinates; from there to the
    // window's lower edge at most 16 pixels may remain.
    EXPECT_LE(popup->height() - area->mapTo(popup, QPoint(0, area->height())).y(), 15 + 1);
  });
}

TEST_F(LayerTest, HistoryListsTheBridgeRowsAndSendsReplies) {
  RunWith(layer, events, [&] {
    // Clears the table first so that the row count below depends on nothing but the two calls that
    // follow.
    layer.clearMessageTable();
    layer.addHeader("Today (1)", true);
    layer.addMessage(window::HistoryMessage{.text = "Restart tonight?",
                                            .date = QDateTime::currentMSecsSinceEpoch(),
                                            .requireReply = true,
                                            .messageID = "h1",
                                            .messageType = "message"});
    MessageTable* table = layer.History()->Table();
    // Two calls give three rows because a separating line is added, so the message is at index 2.
    ASSERT_EQ(table->rowCount(), 3);  // header, line, item
    EXPECT_EQ(table->rowKind(2), RowKind::kItem);
    // The cast is valid only for an item row, which the check of rowKind(2) just before
    // establishes.
    auto* item = static_cast<MessageTableItem*>(table->rowWidget(2));
    item->replyShowAction();
    ASSERT_NE(item->replyField(), nullptr);
    item->replyField()->replyField()->setText("Fine");
    item->replyField()->replyAction();
    // The typed text is reported together with the id the message was added with, so the core can
    // tell which one was answered.
    EXPECT_EQ(events.replies, (std::vector<std::pair<std::string, std::string>>{{"h1", "Fine"}}));

    layer.clearMessageTable();
    // An empty history is not an empty table: it has one row of its own kind, which has to take
    // the place of the three earlier ones.
    layer.noMessages(nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->rowKind(0), RowKind::kEmpty);
  });
}

TEST_F(LayerTest, TicketFormAsksTheCoreThenSendsAndCloses) {
  RunWith(layer, events, [&] {
    layer.createTicket();
    TicketWindow* ticket = layer.Ticket();
    TicketView* form = ticket->Form();
    // The phone code is left alone on purpose, so the ticket must carry the form's initial "+1".
    form->nameInput()->setText(" Ada ");
    form->phoneInput()->setText("5550100");
    form->emailInput()->setText("ada@example.com");
    form->ticketSubjectInput()->setText("Printer");
    form->descInput()->setPlainText("Jammed");
    events.ticketCode = 2;  // the core refuses the e-mail address
    form->sendTicketAction();
    // A refused ticket keeps the window and the typed values, so the second attempt below needs no
    // new input, only another answer from the core.
    EXPECT_TRUE(ticket->isVisible());
    EXPECT_TRUE(form->redBorder(TicketField::kEmail));
    EXPECT_EQ(events.tickets.size(), 0u);

    events.ticketCode = 0;
    form->sendTicketAction();
    EXPECT_FALSE(ticket->isVisible());
    ASSERT_EQ(events.tickets.size(), 1u);
    // In the recorded ticket, index 3 is the name and index 4 the phone code.
    EXPECT_EQ(events.tickets[0][3], " Ada ");  // sent as typed
    EXPECT_EQ(events.tickets[0][4], "+1");
  });
}

TEST_F(LayerTest, MenuChoicesReachTheCore) {
  RunWith(layer, events, [&] {
    // Null as the parent means the top level. The handle returned for "More" is what puts
    // "Restart" inside it.
    window::NativeHandle submenu = layer.addMenu(nullptr, "More");
    layer.addMenuItem(submenu, "Restart", 41);
    layer.addMenuItem(nullptr, "Quit", 42);
    // "Quit" was added after the submenu, so it is action 1 at the top level; "Restart" is action
    // 0 inside action 0. Triggering them in this order makes the expected ids 42 and then 41, the
    // reverse of the order they were added in.
    layer.Menu()->actions()[1]->trigger();
    layer.Menu()->actions()[0]->menu()->actions()[0]->trigger();
  });
  EXPECT_EQ(events.menuIds, (std::vector<std::int32_t>{42, 41}));
}

TEST_F(LayerTest, ListWindowIsShownLaterAndItsCopyReachesTheCore) {
  layer.initListWindow();  // before run, as the tray does
  ASSERT_NE(layer.ListWindowWidget(), nullptr);
  RunWith(layer, events, [&] {
    layer.showListWindow(
        window::ListWindowContent{.title = "System information",
                                  .header = "System information",
                                  .flatList = {"##Network", "", "IP", "10.0.0.1"}});
    // showListWindow only queues the showing, so the window can't be visible before the event loop
    // has run again; qWaitFor below runs it.
    EXPECT_FALSE(layer.ListWindowWidget()->isVisible());  // queued, not shown yet
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer.ListWindowWidget()->isVisible(); }));
    // The button is looked up only after the window has appeared, since ButtonNamed skips what
    // isn't visible.
    QPushButton* copy = ButtonNamed<QPushButton>(layer.ListWindowWidget(), "Copy");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
  });
  // The button itself only reports the wish to copy; filling the clipboard is the core's part, as
  // the next test shows.
  EXPECT_EQ(events.copies, 1);
}

// The core's list window behind the real layer: "Copy" puts the whole list shown on the
// system clipboard.
TEST_F(LayerTest, CopyInTheListWindowPutsTheShownListOnTheClipboard) {
  listview::ListViewWindow list(layer);
  // Closes the circle: the click is reported to `events`, whose handler asks the list to copy, and
  // the list writes to the clipboard through the layer.
  events.onCopy = [&] { list.CopyToClipboard(); };
  // Init comes before RunWith, just as initListWindow is called before the run in the test above.
  list.Init();
  // Emptied beforehand, so text left there by an earlier test can't make this one pass.
  QGuiApplication::clipboard()->clear();
  RunWith(layer, events, [&] {
    list.Show({.Title = "Contact details",
               .Header = "Contact info",
               .Content = {{"##Service desk", ""}, {"Phone", "+1 555 0100"}, {"Hours", "8-18"}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer.ListWindowWidget()->isVisible(); }));
    QPushButton* copy = ButtonNamed<QPushButton>(layer.ListWindowWidget(), "Copy");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    // The "##" that marks a heading is gone from the copy. The heading's empty value leaves a
    // blank after it, and an empty line follows; each other row is its label, a blank and its
    // value.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Service desk \n\nPhone +1 555 0100\nHours 8-18\n");
  });
  EXPECT_EQ(events.copies, 1);
}

TEST_F(LayerTest, ClipboardTakesText) {
  // Works without a running layer, and the line break at the end of the text has to survive.
  layer.setClipboardText("IP 10.0.0.1\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "IP 10.0.0.1\n");
}

// Fonts as the tray makes them when the desktop asks for text `scale` times the usual size.
QFont ScaledFont(int usualPixels, double scale, QFont::Weight weight = QFont::Normal) {
  QFont font(QStringLiteral("Roboto"));
  // Rounded to whole pixels, halves upwards: 21 at a scale of 1.5 is 31.5 and becomes 32.
  font.setPixelSize(static_cast<int>(std::lround(usualPixels * scale)));
  font.setWeight(weight);
  return font;
}

// From the usual size up to three times it. The tests using these run everything once per scale,
// named in the trace on failure.
const double kTextScales[] = {1.0, 1.5, 2.0, 3.0};

// Whether `widget` is wholly in sight in the scrolling `area`.
bool ShownIn(const QScrollArea* area, const QWidget* widget) {
  const QWidget* viewport = area->viewport();
  // Mapping to the viewport includes the current scroll position, so the result changes as the
  // area scrolls. Even one pixel outside counts as not shown. The widget has to be inside the
  // area, because mapTo needs a common line of parents.
  return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
}

// The window takes the header and the whole form, up to the screen's available height; past
// it the form scrolls, every part of it within reach: Tab brings "Send" into view, and
// Shift+Tab each field with its label.
TEST(TicketWindowTextScale, TakesWhatTheFormNeedsAndScrollsPastTheScreen) {
  for (const double scale : kTextScales) {
    SCOPED_TRACE(scale);
    const TicketFonts fonts{ScaledFont(21, scale, QFont::Medium),
                            ScaledFont(18, scale, QFont::Medium), ScaledFont(14, scale)};
    // No ticket is sent in this test, so the events are left empty.
    TicketWindow window(450, fonts, TicketEvents{});
    window.CreateTicket();
    // focusWidget() only answers for an active window, so the Tab steps below would have nothing
    // to send keys to without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TicketView* form = window.Form();
    QScrollArea* area = window.FormArea();

    // The header is at least 48 high and otherwise takes the title's height plus 6 above and
    // below.
    const int header = std::max(48, QFontMetrics(fonts.header).height() + 2 * 6);
    const int wanted = header + std::max(602, form->heightForWidth(450));
    // The height of the frame is only known once the window has been shown, so it is read here and
    // taken off the space available.
    const int frame = window.frameGeometry().height() - window.height();
    EXPECT_EQ(window.height(), std::min(wanted, Available().height() - frame));
    EXPECT_TRUE(Available().contains(window.frameGeometry()));
    EXPECT_EQ(window.Header()->geometry(), QRect(0, 0, 450, header));
    EXPECT_EQ(area->geometry(), QRect(0, header, 450, window.height() - header));
    EXPECT_GE(form->height(), form->heightForWidth(form->width()));  // never squeezed
    EXPECT_EQ(form->width(), area->viewport()->width());             // nor cut at the side
    QScrollBar* bar = area->verticalScrollBar();
    // What can be scrolled is exactly the part of the form that the viewport doesn't hold.
    EXPECT_EQ(bar->maximum(), form->height() - area->viewport()->height());
    // Tests both directions: a scroll bar with a range where the screen is too low, and none where
    // everything fits.
    EXPECT_EQ(bar->maximum() > 0, wanted > Available().height());

    // Down to the description: it comes into view with its label and its frame.
    form->nameInput()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Five Tabs lead from the name through code, number, email and subject to the description. An
    // extra stop, such as the scroll area itself, would break this count.
    ASSERT_EQ(QApplication::focusWidget(), form->descInput());
    EXPECT_TRUE(ShownIn(area, form->descLabel()));
    EXPECT_TRUE(ShownIn(area, form->frame(TicketField::kDescription)));
    // A text edit normally keeps Tab as a character; the window has the description pass it on, so
    // the focus goes to "Send".
    QTest::keyClick(form->descInput(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->sendButton());
    const QWidget* send = form->sendButton();
    EXPECT_TRUE(ShownIn(area, send));
    // Back up to the first field, which comes into view with its label.
    for (int i = 0; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Six steps back, one more than the five down, because the walk starts at the button after the
    // description.
    ASSERT_EQ(QApplication::focusWidget(), form->nameInput());
    EXPECT_TRUE(ShownIn(area, form->frame(TicketField::kName)));
    EXPECT_TRUE(ShownIn(area, form->nameLabel()));
    // Hidden before the next scale, so that the next window can become the active one.
    window.hide();
  }
}

// The header grows with its title; the cross follows the title's size, and the cross and the
// dots stay centred in it, while the list gives way below.
TEST(HistoryHeaderTextScale, GrowsWithItsTitleWithTheCrossAndDotsCentred) {
  for (const double scale : kTextScales) {
    SCOPED_TRACE(scale);
    const QFont font = ScaledFont(21, scale, QFont::Medium);
    // The window keeps its 450 by 570 at each scale; only the share of header and list changes.
    HistoryWindow window(QSize(450, 570), font,
                         HistoryStyle{.textFont = ScaledFont(18, scale),
                                      .linkFont = ScaledFont(12, scale),
                                      .replyFont = ScaledFont(14, scale),
                                      .titleColor = QColor(153, 153, 153)},
                         nullptr, nullptr);
    window.SetTitle("Tellora Support");
    window.show();
    QApplication::processEvents();
    HeaderView* header = window.Header();
    const int h = std::max(48, QFontMetrics(font).height() + 2 * 6);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 450, h));
    // The list takes what the header leaves: 570 - h, so 522 while the header is still at 48.
    EXPECT_EQ(window.Table()->geometry(), QRect(0, h, 450, 570 - h));
    // The menu zone stays 48 wide at each scale and only grows in height with the header.
    EXPECT_EQ(header->moreRect(), QRect(450 - 48, 0, 48, h));

    auto* cross = header->findChild<QToolButton*>();
    ASSERT_NE(cross, nullptr);
    // The cross is 20/21 of the title, rounded down, and at least 20: a title of 21 gives 20, one
    // of 32 gives 640 / 21, so 30, and one of 63 gives 60.
    EXPECT_EQ(QFontInfo(cross->font()).pixelSize(), std::max(20, font.pixelSize() * 20 / 21));
    EXPECT_GE(cross->height(), QFontMetrics(cross->font()).height());
    // Compares the space above the cross with the space below it. A difference of one pixel is
    // allowed, since an odd remainder can't be split evenly.
    EXPECT_LE(std::abs(cross->y() - (h - cross->geometry().bottom() - 1)), 1);

    const QImage image = header->grab().toImage();
    const QColor blue(2, 108, 207);
    // All three dots are centred on this column. They lie 7 apart around the middle, at 17, 24 and
    // 31 for a height of 48, and don't grow with the text; 12 away from the middle the background
    // shows again.
    const int x = 450 - 25;
    EXPECT_EQ(image.pixelColor(x, h / 2 - 12), blue);
    EXPECT_EQ(image.pixelColor(x, h / 2 - 7), QColor(Qt::white));  // top dot
    EXPECT_EQ(image.pixelColor(x, h / 2), QColor(Qt::white));      // middle dot
    EXPECT_EQ(image.pixelColor(x, h / 2 + 7), QColor(Qt::white));  // bottom dot
    EXPECT_EQ(image.pixelColor(x, h / 2 + 12), blue);
  }
}

// However long the expanded text and however large the fonts, the pop-up keeps to the screen:
// the text scrolls to its last line, the reply link stays in the window, and the next message
// is measured afresh.
// A few lines in a script that wraps at any character (or in a fallback font) show whole
// when expanded: no scroll bar while the pop-up fits the screen.
TEST(MessageWindowScripts, ExpandedTextThatFitsShowsWholeWithoutScrolling) {
  // Two texts in scripts that can break between almost any two characters, and one that breaks at
  // blanks for comparison.
  const QString texts[] = {
      QStringLiteral(
          "お使いのパスワードはあと 3 日で有効期限が切れます。今すぐ変更するか、後でもう一度"
          "通知を受け取るかを選んでください。"),
      QStringLiteral(
          "새로운 보안 업데이트가 준비되었습니다. 작업 중인 문서를 저장한 후 컴퓨터를 다시 "
          "시작해 주세요. 다시 시작하는 데 약 5분 정도 걸립니다."),
      QStringLiteral("The file servers move to the new data centre on Saturday. Save your work and "
                     "sign out before you leave on Friday.")};
  const PopupStyle style{.width = 450,
                         .titleFont = ScaledFont(18, 1, QFont::Medium),
                         .titleColor = QColor(153, 153, 153),
                         .textFont = ScaledFont(14, 1),
                         .linkFont = ScaledFont(14, 1),
                         .replyFont = ScaledFont(14, 1),
                         .textScale = 1};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    // Every width from 450 down to a pop-up 40 narrower: one of them makes the wrapping tight.
    for (int narrower = 0; narrower <= 40; narrower += 4) {
      PopupStyle narrow = style;
      // Gives eleven widths, 450, 446 and so on down to 410, each with a window of its own so that
      // nothing measured before is reused.
      narrow.width = style.width - narrower;
      MessageWindow window(narrow, QImage(), MessageWindowEvents{});
      PopupContent message;
      message.title = "Notice";
      message.text = text;
      message.messageID = "m1";
      window.ShowMessage(message);
      // Expands the text as the link would; collapsed, it would not show whether all of it fits.
      window.messageView()->moreAction();
      QApplication::processEvents();
      const TextScroller* scroller = window.messageView()->textScroller();
      // The range and the visibility are checked apart: a bar could be hidden while a line is
      // still out of reach.
      EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0) << "width " << narrow.width;
      EXPECT_FALSE(scroller->verticalScrollBar()->isVisible()) << "width " << narrow.width;
      window.hide();
    }
  }
}

TEST(MessageWindowTextScale, LongExpandedTextScrollsWithinTheScreen) {
  for (const double scale : kTextScales) {
    SCOPED_TRACE(scale);
    const PopupStyle style{.width = 450,
                           .titleFont = ScaledFont(18, scale, QFont::Medium),
                           .titleColor = QColor(153, 153, 153),
                           .textFont = ScaledFont(14, scale),
                           .linkFont = ScaledFont(14, scale),
                           .replyFont = ScaledFont(14, scale),
                           .textScale = scale};
    MessageWindow window(style, QImage(), MessageWindowEvents{});
    PopupContent longMessage;
    longMessage.title = "Planned maintenance this weekend";
    // Sixty sentences are meant to exceed the screen even at the usual size, and the text after
    // the line break makes sure that a last short line is reached too.
    longMessage.text =
        QStringLiteral("The file servers move to the new data centre. ").repeated(60) +
        QStringLiteral("\nLaptops taken home keep working offline.");
    longMessage.requireReply = true;
    longMessage.messageID = "m1";
    window.ShowMessage(longMessage);
    MessageView* view = window.messageView();
    view->moreAction();
    QApplication::processEvents();
    // Kept for the comparison with the short message at the end.
    const int longHeight = window.height();

    EXPECT_LE(window.height(), PopupMaxHeight(Available()));
    EXPECT_TRUE(Available().contains(window.geometry()));
    const QWidget* link = view->replyLink();
    // The link is mapped to window coordinates because it is nested inside the view; it must stay
    // in the window and not be pushed out by the text.
    EXPECT_TRUE(window.rect().contains(QRect(link->mapTo(&window, QPoint(0, 0)), link->size())));
    TextScroller* scroller = view->textScroller();
    CollapsibleText* text = view->textField();
    // The text itself keeps its full height and only the viewport is limited; scrolling relies on
    // that.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));  // no line cut off
    QScrollBar* bar = scroller->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->maximum(), text->height() - scroller->viewport()->height());
    // The viewport's height is a whole number of lines, so no line is cut in half at its lower
    // edge before the user scrolls.
    EXPECT_EQ(scroller->viewport()->height() % text->fontMetrics().lineSpacing(), 0)
        << "whole lines until scrolled";
    EXPECT_TRUE(scroller->focusPolicy() & Qt::TabFocus);  // the keyboard scrolls it too

    PopupContent shortMessage;
    shortMessage.title = "Hello";
    shortMessage.text = "Short";
    shortMessage.messageID = "m2";
    // Shown without closing the long message first, so limits left over from it would be noticed.
    window.ShowMessage(shortMessage);
    QApplication::processEvents();
    // Zero means no limit is set: a short text is as high as it needs to be.
    EXPECT_EQ(scroller->heightLimit(), 0);
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
    // With nothing to scroll the text must not be a stop for Tab, the opposite of the long case
    // above.
    EXPECT_EQ(scroller->focusPolicy(), Qt::NoFocus);
    EXPECT_LT(window.height(), longHeight);
    window.hide();
  }
}

TEST(NotificationBody, SubtitleOnItsOwnLineAboveTheMessage) {
  EXPECT_EQ(NotificationBody("Error", "Another copy is running"), "Error\nAnother copy is running");
  // An empty subtitle adds no line break, so the body doesn't begin with an empty line.
  EXPECT_EQ(NotificationBody("", "Started"), "Started");
}

}  // namespace
}  // namespace tellora::tray::qt
