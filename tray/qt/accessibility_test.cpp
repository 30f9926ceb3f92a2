// The tray's windows as a screen reader and a keyboard user meet them: the roles and names
// the accessibility interfaces give, the order Tab goes in, the keys that press, and where
// the focus is left.
#include <gmock/gmock.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDateTime>
#include <QtTest/QTest>
#include <functional>

#include "tray/qt/access/focus_ring.h"
#include "tray/qt/history/message_table_item.h"
#include "tray/qt/history_window.h"
#include "tray/qt/layer_test_support.h"
#include "tray/qt/message_window.h"
#include "tray/qt/ticket_window.h"

namespace tellora::tray::qt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;
using testing::RecordingEvents;
using testing::RunWith;
using testing::TestArgs;

// Qt owns the interface it returns and keeps it for the object's lifetime, so the tests hold the
// bare pointer and never delete it.
QAccessibleInterface* Accessible(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

// The first visible object under `root` (depth first) with `role` and `name`.
QAccessibleInterface* Find(QAccessibleInterface* root, QAccessible::Role role,
                           const QString& name) {
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    // Skipping an invisible child skips everything below it too. A null result from Find therefore
    // means "not shown", and a hit already proves that the object and its ancestors under `root`
    // are visible.
    if (child == nullptr || child->state().invisible) continue;
    if (child->role() == role && child->text(QAccessible::Name) == name) return child;
    if (QAccessibleInterface* found = Find(child, role, name)) return found;
  }
  return nullptr;
}

// Presses through the accessibility action, as a screen reader does, with no mouse or key event. A
// failed ASSERT returns from Press alone; the calling test goes on.
void Press(QAccessibleInterface* accessible) {
  ASSERT_NE(accessible, nullptr);
  ASSERT_NE(accessible->actionInterface(), nullptr);
  // Checks that the press is on offer before doing it, so a control without the action fails here
  // and not in some later expectation about its effect.
  ASSERT_THAT(accessible->actionInterface()->actionNames(),
              Contains(QAccessibleActionInterface::pressAction()));
  accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void Activate(QWidget* window) {
  // Activation can arrive after the call returns, and until then QApplication::focusWidget() does
  // not point into this window, so the helper waits before any key is sent.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? QStringLiteral("(none)") : Accessible(focus)->text(QAccessible::Name);
}

// What a screen reader says is focused after each of `count` presses of `key`.
std::vector<QString> Walk(int count, Qt::Key key = Qt::Key_Tab) {
  // The focus is read again before each key, since the last one may have moved it, and the active
  // window gets the key when nothing has the focus. Names are taken after each press, so the
  // starting control is not in the result: from "Close", Walk(2) gives "more" and "Reply".
  std::vector<QString> names;
  for (int i = 0; i < count; ++i) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : QApplication::activeWindow(), key);
    names.push_back(FocusName());
  }
  return names;
}

// The options choose how the pop-up is answered: with some, Reply leads to one button for each;
// with an empty list it leads to a text field and a send button.
window::PopupMessage Popup(std::vector<std::string> options) {
  return window::PopupMessage{.title = "Disk space",
                              .text = "The disk is almost full.\nDelete old downloads?",
                              .requireReply = true,
                              .messageID = "m1",
                              .optionsList = std::move(options)};
}

// GoogleTest builds a new fixture for each test, so the replies recorded in one are not seen by
// the next.
class AccessibilityTest : public ::testing::Test {
 protected:
  QtWindowLayer layer{1, TestArgs()};
  RecordingEvents events;
};

TEST_F(AccessibilityTest, PopUpIsAnAlertNamedByItsTitleThatLeavesTheFocusWhereItWas) {
  // The test body is a lambda, so a failed ASSERT in it leaves only the lambda, and control
  // returns through RunWith.
  RunWith(layer, events, [&] {
    layer.showMessageWindow(Popup({"Yes", "No"}));
    MessageWindow* popup = layer.Message();
    ASSERT_TRUE(popup->isVisible());
    // The offscreen platform activates whatever it shows; on a display the window system
    // honours this (the desktop scenario checks the focus stays in the user's window).
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));

    QAccessibleInterface* alert = Accessible(popup);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "Disk space");
    EXPECT_EQ(alert->text(QAccessible::Description),
              "The disk is almost full.\nDelete old downloads?");
    EXPECT_NE(Find(alert, QAccessible::Graphic, "Message"), nullptr);
    EXPECT_NE(Find(alert, QAccessible::Button, "Close"), nullptr);
    EXPECT_NE(Find(alert, QAccessible::Link, "more"), nullptr);

    // Answered by a screen reader's actions alone.
    Press(Find(alert, QAccessible::Link, "Reply"));
    // Looked up only after Reply was pressed, because Find passes over controls that are not
    // shown. The pointer is kept so that the same button can be examined again once it has sent
    // its answer.
    QAccessibleInterface* no = Find(alert, QAccessible::Button, "No");
    ASSERT_NE(Find(alert, QAccessible::Button, "Yes"), nullptr);
    Press(no);
    EXPECT_THAT(events.replies, ElementsAre(Pair("m1", "No")));
    // An answered option stays in place but is disabled, and its description turns to "Sent", so
    // the outcome can be read on the button as well as in the announcement.
    EXPECT_TRUE(no->state().disabled);
    EXPECT_EQ(no->text(QAccessible::Description), "Sent");
    QAccessibleInterface* sent = Find(alert, QAccessible::Notification, "Reply Sent");
    ASSERT_NE(sent, nullptr);
    EXPECT_FALSE(sent->state().invisible);

    // A click gives the pop-up the focus.
    QTest::mouseClick(popup->messageView()->titleField(), Qt::LeftButton);
    // The click's activation may also come later through the event loop, hence the wait instead of
    // a direct check.
    EXPECT_TRUE(QTest::qWaitForWindowActive(popup));
  });
}

TEST_F(AccessibilityTest, PopUpIsAnsweredWithTheKeyboardAlone) {
  RunWith(layer, events, [&] {
    layer.showMessageWindow(Popup({"Yes", "No", "Later"}));
    MessageWindow* popup = layer.Message();
    Activate(popup);
    // Activated, the focus is on the first control, with no ring until the user presses Tab.
    EXPECT_EQ(FocusName(), "Close");
    // "Close" has the focus but not the mark: FromKeyboard does not count a focus that came from
    // activating the window. The Tab presses below do count, so the Reply link has the mark.
    EXPECT_FALSE(HasKeyboardFocus(*popup->messageView()->closeButton()));

    EXPECT_THAT(Walk(2), ElementsAre("more", "Reply"));
    EXPECT_TRUE(HasKeyboardFocus(*popup->messageView()->replyLink()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // opens the reply controls
    EXPECT_EQ(FocusName(), "Yes");
    // The arrows move between the options: right from "Yes" to "No" and "Later", then left from
    // "Later" back to "No".
    EXPECT_THAT(Walk(2, Qt::Key_Right), ElementsAre("No", "Later"));
    EXPECT_THAT(Walk(1, Qt::Key_Left), ElementsAre("No"));
    QWidget* no = QApplication::focusWidget();
    // PaintFocusRing insets the rectangle by 1 and uses a pen 2 wide, so the left edge covers x
    // from 0 to 2. Pixel 1 is filled completely, with no blended edge, and half the height keeps
    // clear of the rounded corners.
    EXPECT_EQ(no->grab().toImage().pixelColor(1, no->height() / 2), kFocusRingColor);
    // Moving along the options must not answer; only the Space below sends the reply.
    EXPECT_THAT(events.replies, IsEmpty());
    QTest::keyClick(no, Qt::Key_Space);
    EXPECT_THAT(events.replies, ElementsAre(Pair("m1", "No")));

    // Escape goes to whatever has the focus now and not to `no`, since an answered option is
    // disabled and a disabled widget gives up the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
  });
}

TEST_F(AccessibilityTest, QuickReplyIsReachedFromTheFieldToTheSendButton) {
  RunWith(layer, events, [&] {
    layer.showMessageWindow(Popup({}));
    MessageWindow* popup = layer.Message();
    Activate(popup);
    // With the order Close, more, Reply, the third Tab starts from index 2, and
    // FocusNextInReadingOrder gives (2 + 1 + 3) % 3 = 0, "Close". Backtab from there gives (0 - 1
    // + 3) % 3 = 2, "Reply".
    EXPECT_THAT(Walk(3), ElementsAre("more", "Reply", "Close"));  // round the end
    EXPECT_THAT(Walk(1, Qt::Key_Backtab), ElementsAre("Reply"));
    // Key_Enter is the keypad's key and Key_Return the main one; using both in this test covers
    // links and buttons that must answer to either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    // Kept in a variable because the focus moves on to the send button, while the field's
    // description and value are checked again after sending.
    QAccessibleInterface* field = Accessible(QApplication::focusWidget());
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), "Reply");
    EXPECT_EQ(field->text(QAccessible::Description), "Send quick reply... At most 50 characters.");
    QTest::keyClicks(QApplication::focusWidget(), "On my way");
    EXPECT_THAT(Walk(1), ElementsAre("Send reply"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_THAT(events.replies, ElementsAre(Pair("m1", "On my way")));
    // Sending replaces the prompt in the description but leaves the typed text as the value, so
    // the user can still read what was sent.
    EXPECT_EQ(field->text(QAccessible::Description), "Sent");
    EXPECT_EQ(field->text(QAccessible::Value), "On my way");
  });
}

TEST_F(AccessibilityTest, WarningOptionsArePushButtonsInALiveAlert) {
  RunWith(layer, events, [&] {
    // A warning uses the same Message() window, but its options can be pressed at once with no
    // Reply link first, its answer lands in warningReplies, and the window closes on answering.
    layer.showNotificationWindow(Popup({"Reboot Now", "Decline"}));
    QAccessibleInterface* alert = Accessible(layer.Message());
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "Disk space");
    Press(Find(alert, QAccessible::Button, "Decline"));
    EXPECT_THAT(events.warningReplies, ElementsAre(Pair("m1", "Decline")));
    EXPECT_FALSE(layer.Message()->isVisible());
  });
}

TEST_F(AccessibilityTest, HistoryItemsAreListItemsNamedWithTheirStateAndReachedWithTab) {
  RunWith(layer, events, [&] {
    // One timestamp serves all three messages, because the time read from the first item is
    // expected in every name below.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    layer.clearMessageTable();
    layer.addHeader("Today (3)", true);
    // The three messages cover the three states: no reply yet reads "unread", replySent with a
    // text reads "replied: Thanks", and a replyText of "read" without replySent reads "read". This
    // one has two lines, and only the first goes into its name.
    layer.addMessage(window::HistoryMessage{.text = "Restart tonight?\nIt takes a minute.",
                                            .date = now,
                                            .requireReply = true,
                                            .messageID = "h1",
                                            .optionsList = {"Yes", "No"},
                                            .messageType = "message"});
    layer.addMessage(window::HistoryMessage{.text = "Printer fixed",
                                            .date = now,
                                            .replySent = true,
                                            .replyText = "Thanks",
                                            .requireReply = true,
                                            .messageID = "h2",
                                            .messageType = "message"});
    layer.addMessage(window::HistoryMessage{.text = "Office closed Friday",
                                            .date = now,
                                            .replyText = "read",
                                            .messageID = "h3",
                                            .messageType = "message"});
    layer.ShowHistoryWindow();
    HistoryWindow* history = layer.History();
    QAccessibleInterface* list = Find(Accessible(history), QAccessible::List, "Messages");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Accessible(history)->role(), QAccessible::Window);
    // The messages alone: the group headers and lines between rows are left out, so that a
    // screen reader says "3 items" for 3 messages.
    std::vector<QString> items;
    for (int i = 0; i < list->childCount(); ++i) {
      EXPECT_EQ(list->child(i)->role(), QAccessible::ListItem) << i;
      items.push_back(list->child(i)->text(QAccessible::Name));
    }
    // Table rows count the header and the lines between rows, so the first message is row 2 here
    // but child 0 of the accessible list. The cast is unchecked: if the rows before it change,
    // this index must change too.
    const auto* first = static_cast<MessageTableItem*>(history->Table()->rowWidget(2));
    const QString time = first->dateField()->text();
    EXPECT_THAT(items, ElementsAre(time + ", Restart tonight?, unread",
                                   time + ", Printer fixed, replied: Thanks",
                                   time + ", Office closed Friday, read"));

    Activate(history);
    EXPECT_EQ(FocusName(), "Close");
    // Tab goes through the window's header and then into the rows. "Show More" and "Reply Now"
    // both belong to the first message, which has a second line and still wants an answer.
    EXPECT_THAT(Walk(3), ElementsAre("Menu", "Show More", "Reply Now"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Opening the reply controls moves the focus to the first option, so a second Return is enough
    // to answer.
    EXPECT_EQ(FocusName(), "Yes");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_THAT(events.replies, ElementsAre(Pair("h1", "Yes")));
  });
}

TEST_F(AccessibilityTest, HistoryScrollsTheFocusedControlIntoView) {
  RunWith(layer, events, [&] {
    layer.clearMessageTable();
    // Twenty messages make the list taller than its viewport, so the last one starts out of sight
    // and the check below cannot pass without scrolling.
    for (int i = 0; i < 20; ++i) {
      layer.addMessage(window::HistoryMessage{.text = "Message " + std::to_string(i),
                                              .date = QDateTime::currentMSecsSinceEpoch(),
                                              .requireReply = true,
                                              .messageID = "h" + std::to_string(i),
                                              .messageType = "message"});
    }
    layer.ShowHistoryWindow();
    HistoryWindow* history = layer.History();
    Activate(history);
    // Back from the first control, round to the last item's "Reply Now", far below.
    EXPECT_THAT(Walk(1, Qt::Key_Backtab), ElementsAre("Reply Now"));
    QWidget* link = QApplication::focusWidget();
    QWidget* viewport = history->Table()->viewport();
    // The link's centre is mapped into the viewport's coordinates and must lie inside it; an edge
    // that is cut off would still pass.
    EXPECT_TRUE(viewport->rect().contains(link->mapTo(viewport, link->rect().center())));
  });
}

TEST_F(AccessibilityTest, HistoryMenuButtonOpensTheMenuFromTheKeyboard) {
  RunWith(layer, events, [&] {
    layer.addMenuItem(nullptr, "Quit", 1);
    layer.ShowHistoryWindow();
    QWidget* button = layer.History()->Header()->menuButton();
    EXPECT_EQ(Accessible(layer.History()->Header())->role(), QAccessible::Heading);
    EXPECT_EQ(Accessible(button)->text(QAccessible::Name), "Menu");
    bool shown = false;
    // Connected before the key is pressed, or the signal could be missed. aboutToShow comes before
    // the menu is visible, so closing it is put off with a zero timer until the event loop runs
    // again; otherwise the open menu would stay in the test's way.
    QObject::connect(layer.Menu(), &QMenu::aboutToShow, [&] {
      shown = true;
      QTimer::singleShot(0, layer.Menu(), &QMenu::close);
    });
    QTest::keyClick(button, Qt::Key_Space);
    // The menu may open only after the key click has returned, so the flag is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }));
  });
}

TEST_F(AccessibilityTest, TicketFieldsAreNamedByTheirLabelsAndErrorsAreAnnounced) {
  RunWith(layer, events, [&] {
    layer.createTicket();
    TicketWindow* ticket = layer.Ticket();
    Activate(ticket);
    // setFocus does nothing on a widget that already has the focus. Clearing it first makes the
    // name field receive a real focus change with the Tab reason, wherever the focus was.
    QApplication::focusWidget()->clearFocus();
    ticket->Form()->nameInput()->setFocus(Qt::TabFocusReason);
    // Starting from the name field, six presses go through the remaining fields in order and end
    // on "Send".
    EXPECT_THAT(Walk(6), ElementsAre("Phone country code", "Phone number", "Email",
                                     "Ticket Subject", "Description", "Send"));
    EXPECT_THAT(Walk(1, Qt::Key_Backtab), ElementsAre("Description"));

    QAccessibleInterface* form = Accessible(ticket);
    EXPECT_EQ(form->role(), QAccessible::Dialog);
    // Finding the field by "Name" shows that its label names it. The interface is kept to follow
    // how its description changes over the two attempts to send.
    QAccessibleInterface* name = Find(form, QAccessible::EditableText, "Name");
    ASSERT_NE(name, nullptr);
    EXPECT_NE(Find(form, QAccessible::Heading, "Create a Ticket"), nullptr);
    Press(Find(form, QAccessible::Button, "Send"));  // with every field empty
    QAccessibleInterface* error = Find(form, QAccessible::Notification, "please type a name");
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->state().invisible);
    // The error is also the field's description, so a user who returns to the field hears what is
    // wrong with it.
    EXPECT_EQ(name->text(QAccessible::Description), "please type a name");

    ticket->Form()->nameInput()->setText("Ada");
    Press(Find(form, QAccessible::Button, "Send"));  // the next field is the one missing
    // Errors come one at a time, for the first field that fails: with a name given, its
    // description is emptied and the phone number is the next to be announced.
    EXPECT_EQ(name->text(QAccessible::Description), "");
    EXPECT_NE(Find(form, QAccessible::Notification, "Please type your phone number"), nullptr);
  });
}

TEST_F(AccessibilityTest, SystemInformationRowsAreLabelValuePairsAndEscapeCloses) {
  layer.initListWindow();
  RunWith(layer, events, [&] {
    // flatList alternates labels and values. The entry marked "##" becomes the heading "Network",
    // without its marks, and the other two pairs become labelled values.
    layer.showListWindow(window::ListWindowContent{
        .title = "System information",
        .header = "System information",
        .flatList = {"##Network", "", "IP address", "10.0.0.1", "Host", "desk-7"}});
    QWidget* window = layer.ListWindowWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    QAccessibleInterface* table = nullptr;
    // A lambda can call itself only through a name, hence the std::function captured by reference.
    // Once `table` is set, the loop condition ends the search at every level, so the first
    // grouping met depth first wins.
    std::function<void(QAccessibleInterface*)> findTable = [&](QAccessibleInterface* node) {
      for (int i = 0; i < node->childCount() && table == nullptr; ++i) {
        if (node->child(i)->role() == QAccessible::Grouping)
          table = node->child(i);
        else
          findTable(node->child(i));
      }
    };
    findTable(Accessible(window));
    ASSERT_NE(table, nullptr);
    std::vector<std::pair<QString, QString>> pairs;  // each value with the label naming it
    EXPECT_NE(Find(table, QAccessible::Heading, "Network"), nullptr);
    for (int i = 0; i < table->childCount(); ++i) {
      const auto labels = table->child(i)->relations(QAccessible::Label);
      // Children without a label relation, such as the heading, add nothing, so `pairs` ends up
      // with the values alone, in the order of the rows.
      if (!labels.isEmpty())
        pairs.emplace_back(labels.front().first->text(QAccessible::Name),
                           table->child(i)->text(QAccessible::Name));
    }
    EXPECT_THAT(pairs, ElementsAre(Pair("IP address", "10.0.0.1"), Pair("Host", "desk-7")));

    Activate(window);
    // Sent to the window itself, so closing must work without any particular control having the
    // focus.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
  });
}

}  // namespace
}  // namespace tellora::tray::qt
