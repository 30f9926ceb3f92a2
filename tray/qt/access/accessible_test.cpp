/*
 * Queries widgets through Qt's accessibility interface, the way a screen reader does, and compares
 * what it gives with the state of the widget. Two small widgets cover the two kinds of support:
 * one can be pressed and counts its presses, the other reports a list of painted items that a test
 * can replace. The fixture installs the interface factory before a test creates its widgets. The
 * key test needs neither and passes events straight to IsPressKey.
 */
#include "tray/qt/access/accessible.h"

#include <gmock/gmock.h>

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QLabel>
#include <memory>

namespace tellora::tray::qt {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Like the tray's links: a label that can be pressed. Labels need a class name of their own
// (Q_OBJECT), or Qt's interface for QLabel answers first.
class PressCounter : public QLabel, public Pressable {
  Q_OBJECT

 public:
  // The role is set during construction, before anything can ask for the interface and be given
  // Qt's own.
  explicit PressCounter(const QString& text) : QLabel(text) {
    SetAccessibleRole(*this, QAccessible::Link);
  }
  void Press() override { ++presses; }
  int presses = 0;
};

// The items are public so that a test can alter them while the interface is in use, as a repaint
// with new content would.
class PaintedPairs : public QWidget, public AccessibleItems {
 public:
  PaintedPairs() { SetAccessibleRole(*this, QAccessible::Table); }
  std::vector<AccessibleItem> accessibleItems() const override { return items; }
  std::vector<AccessibleItem> items;
};

// A fixture is made anew for each test; the factory is installed the first time and the later
// calls do nothing.
class AccessibleTest : public ::testing::Test {
 protected:
  AccessibleTest() { InstallAccessibleInterfaces(); }
};

TEST_F(AccessibleTest, APressableWidgetIsReadWithItsRoleAndLabelTextAndPressedByItsAction) {
  PressCounter link(QStringLiteral("Show More"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&link);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Link);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Show More"));
  QAccessibleActionInterface* actions = accessible->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_THAT(actions->actionNames(), Contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(link.presses, 1);

  // Disabled, it offers no press, and a press asked for anyway does nothing.
  link.setEnabled(false);
  // `actions` was fetched while the link was enabled, so the list must follow the widget's present
  // state.
  EXPECT_THAT(actions->actionNames(), Not(Contains(QAccessibleActionInterface::pressAction())));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(link.presses, 1);
}

TEST_F(AccessibleTest, AnAccessibleNameWinsOverTheLabelText) {
  PressCounter link(QStringLiteral("X"));
  // Both a name and a text are set here, so this shows which one wins; the text alone is covered
  // by the test above.
  link.setAccessibleName(QStringLiteral("Close"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&link)->text(QAccessible::Name),
            QStringLiteral("Close"));
}

TEST_F(AccessibleTest, PaintedItemsAreChildrenAfterTheChildWidgetsAndFollowChanges) {
  PaintedPairs table;
  auto* child = new QLabel(QStringLiteral("caption"), &table);
  // The last 0 is labelledBy. It counts among the items and not among the children, so it means
  // "Memory", which is child 1 because the caption comes first.
  table.items = {{QAccessible::StaticText, QStringLiteral("Memory"), QRect(0, 0, 50, 10)},
                 {QAccessible::StaticText, QStringLiteral("16 GB"), QRect(60, 0, 40, 10), 0}};
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&table);
  // One child widget and two items make three children; the value, item 1, is therefore child 2.
  ASSERT_EQ(accessible->childCount(), 3);
  EXPECT_EQ(accessible->child(0)->object(), child);
  QAccessibleInterface* value = accessible->child(2);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(QAccessible::Name), QStringLiteral("16 GB"));
  EXPECT_EQ(value->parent(), accessible);
  EXPECT_EQ(accessible->indexOfChild(value), 2);
  // The value names its label, as a screen reader reads "Memory: 16 GB".
  const auto labels = value->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("Memory"));

  // One item is swapped for another, so the count stays at three and only a comparison of the
  // contents can notice the change. The rebuild deletes the old interfaces: `value` must not be
  // used from here on, and child 2 is fetched again.
  table.items.pop_back();
  table.items.push_back({QAccessible::Heading, QStringLiteral("Network"), QRect(0, 20, 50, 10)});
  ASSERT_EQ(accessible->childCount(), 3);
  EXPECT_EQ(accessible->child(2)->role(), QAccessible::Heading);
  EXPECT_EQ(accessible->child(2)->text(QAccessible::Name), QStringLiteral("Network"));
}

TEST(PressKeyTest, EnterReturnAndSpacePressWithoutCommandModifiers) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
  };
  // The keypad's Enter arrives with its own modifier and must still press, as must Shift+Space;
  // Alt and Control turn the same keys into something else. Tab and A fail on the key alone.
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, true},   {Qt::Key_Enter, Qt::KeypadModifier, true},
      {Qt::Key_Space, Qt::NoModifier, true},    {Qt::Key_Space, Qt::ShiftModifier, true},
      {Qt::Key_Return, Qt::AltModifier, false}, {Qt::Key_Space, Qt::ControlModifier, false},
      {Qt::Key_Tab, Qt::NoModifier, false},     {Qt::Key_A, Qt::NoModifier, false},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(IsPressKey(event), c.presses) << "key " << c.key << " modifiers " << c.modifiers;
  }
}

}  // namespace
}  // namespace tellora::tray::qt

#include "accessible_test.moc"
