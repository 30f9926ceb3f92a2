/*
 * Builds status menus through StatusMenu and checks the resulting QMenu actions. AddMenu returns a
 * handle that later calls use to add to that submenu, while nullptr means the status menu itself.
 * Triggering an action reports its id to the callback, which the fixture records in order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "tray/qt/status_menu.h"

namespace tellora::tray::qt {
namespace {

struct MenuFixture {
  // Declared before menu, whose callback writes to it.
  std::vector<std::int32_t> chosen;
  StatusMenu menu{[this](std::int32_t id) { chosen.push_back(id); }};
};

// Titles are the raw action texts, so an ampersand shows up doubled; separators appear as "---".
QStringList Titles(const QMenu* menu) {
  QStringList titles;
  for (const QAction* action : menu->actions()) {
    titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
  }
  return titles;
}

// Returns the first match, or null if there is none; most callers use the result unchecked, so a
// missing item crashes the test.
QAction* Find(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

TEST(StatusMenu, BuildsItemsSeparatorsAndSubmenusToAnyDepth) {
  MenuFixture f;
  f.menu.AddItem(nullptr, "Contact details", 0);
  window::NativeHandle tools = f.menu.AddMenu(nullptr, "Tools");
  f.menu.AddItem(tools, "Restart", 1);
  f.menu.AddSeparator(tools);
  window::NativeHandle deeper = f.menu.AddMenu(tools, "More");
  f.menu.AddItem(deeper, "Deepest", 2);
  f.menu.AddSeparator(nullptr);
  f.menu.AddItem(nullptr, "Q&A", 3);

  EXPECT_EQ(f.menu.Menu()->title(), "Contextual Menu");
  // Qt takes a single "&" as a shortcut mark, so "Q&A" has to be stored as "Q&&A".
  EXPECT_EQ(Titles(f.menu.Menu()), (QStringList{"Contact details", "Tools", "---", "Q&&A"}));
  QMenu* toolsMenu = StatusMenu::Submenu(tools);
  ASSERT_NE(toolsMenu, nullptr);
  EXPECT_EQ(Find(f.menu.Menu(), "Tools")->menu(), toolsMenu);
  EXPECT_EQ(Titles(toolsMenu), (QStringList{"Restart", "---", "More"}));
  QMenu* deeperMenu = StatusMenu::Submenu(deeper);
  ASSERT_NE(deeperMenu, nullptr);
  EXPECT_EQ(Find(toolsMenu, "More")->menu(), deeperMenu);

  // Triggered in a different order from the one they were added in, so the ids 2, 3, 1, 0 show
  // that each action carries its own.
  Find(deeperMenu, "Deepest")->trigger();
  Find(f.menu.Menu(), "Q&&A")->trigger();  // "&&" shows as a plain "&"
  Find(toolsMenu, "Restart")->trigger();
  Find(f.menu.Menu(), "Contact details")->trigger();
  EXPECT_EQ(f.chosen, (std::vector<std::int32_t>{2, 3, 1, 0}));
}

TEST(StatusMenu, RemoveAllEmptiesTheMenuAndLeavesOldSubmenuHandlesHarmless) {
  MenuFixture f;
  window::NativeHandle tools = f.menu.AddMenu(nullptr, "Tools");
  window::NativeHandle deeper = f.menu.AddMenu(tools, "More");
  f.menu.AddItem(deeper, "Deepest", 1);
  f.menu.AddItem(nullptr, "Quit", 2);

  f.menu.RemoveAll();
  EXPECT_TRUE(f.menu.Menu()->actions().isEmpty());
  EXPECT_EQ(StatusMenu::Submenu(tools), nullptr);
  // The nested submenu goes too, not just the one directly in the status menu.
  EXPECT_EQ(StatusMenu::Submenu(deeper), nullptr);

  // Calls with the old handles land nowhere, least of all in the status menu.
  f.menu.AddItem(tools, "Stale", 3);
  f.menu.AddSeparator(deeper);
  window::NativeHandle orphan = f.menu.AddMenu(tools, "Stale submenu");
  // The handle must not be null, because null means the status menu and items meant for the orphan
  // would end up there.
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(StatusMenu::Submenu(orphan), nullptr);
  EXPECT_TRUE(f.menu.Menu()->actions().isEmpty());

  // The menu is rebuilt as new.
  f.menu.AddItem(nullptr, "Fresh", 4);
  EXPECT_EQ(Titles(f.menu.Menu()), QStringList{"Fresh"});
  Find(f.menu.Menu(), "Fresh")->trigger();
  EXPECT_EQ(f.chosen, std::vector<std::int32_t>{4});
}

TEST(StatusMenu, NoMenuHandleAddsNothing) {
  MenuFixture f;
  // Unlike nullptr, this handle stands for no menu at all, and a submenu added to it has none
  // either.
  window::NativeHandle none = StatusMenu::NoMenu();
  f.menu.AddItem(none, "Nowhere", 1);
  f.menu.AddSeparator(none);
  EXPECT_EQ(StatusMenu::Submenu(f.menu.AddMenu(none, "Nowhere either")), nullptr);
  EXPECT_TRUE(f.menu.Menu()->actions().isEmpty());
}

}  // namespace
}  // namespace tellora::tray::qt
