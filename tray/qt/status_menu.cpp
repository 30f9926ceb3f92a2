/*
 * Builds a tree of QMenus behind shared handles. A handle holds a SubmenuRef whose guarded pointer
 * Qt clears when the submenu is deleted, so the adding methods first resolve it through Target and
 * do nothing on null. Choices at any depth come back through onSelected_ with the id given to
 * AddItem.
 */
#include "tray/qt/status_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace tellora::tray::qt {

namespace {

struct SubmenuRef {
  QPointer<QMenu> menu;
};

// Menu texts are shown as given: "&" would otherwise mark a keyboard mnemonic.
QString Literal(QString title) { return title.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

StatusMenu::StatusMenu(std::function<void(std::int32_t)> onSelected)
    : onSelected_(std::move(onSelected)), menu_(std::make_unique<QMenu>()) {
  Retranslate();
}

void StatusMenu::Retranslate() {
  menu_->setTitle(QCoreApplication::translate("StatusMenu", "Contextual Menu"));
}

StatusMenu::~StatusMenu() = default;

window::NativeHandle StatusMenu::NoMenu() { return std::make_shared<SubmenuRef>(); }

// The cast is unchecked: only handles made by AddMenu or NoMenu may come in here.
QMenu* StatusMenu::Submenu(const window::NativeHandle& menu) {
  return menu ? static_cast<SubmenuRef*>(menu.get())->menu.data() : nullptr;
}

QMenu* StatusMenu::Target(const window::NativeHandle& menu) const {
  return menu ? Submenu(menu) : menu_.get();
}

void StatusMenu::AddItem(const window::NativeHandle& menu, const QString& title, std::int32_t id) {
  QMenu* target = Target(menu);
  if (target == nullptr) return;
  QAction* action = target->addAction(Literal(title));
  QObject::connect(action, &QAction::triggered, action, [this, id] {
    if (onSelected_) onSelected_(id);
  });
}

window::NativeHandle StatusMenu::AddMenu(const window::NativeHandle& menu, const QString& title) {
  auto ref = std::make_shared<SubmenuRef>();
  if (QMenu* target = Target(menu)) {
    // Owned by its parent menu, so it goes when the parent (or RemoveAll) deletes it.
    ref->menu = new QMenu(Literal(title), target);
    target->addMenu(ref->menu);
  }
  // Returned even when the parent is gone: the reference stays empty, so whatever is added to it
  // is dropped too.
  return ref;
}

void StatusMenu::AddSeparator(const window::NativeHandle& menu) {
  if (QMenu* target = Target(menu)) target->addSeparator();
}

void StatusMenu::RemoveAll() {
  menu_->hide();  // never pull entries from under an open menu
  // QMenu::clear removes the submenus' entries but not the submenu objects; deleting the direct
  // children takes the deeper ones along.
  for (QMenu* submenu : menu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete submenu;
  menu_->clear();
}

void StatusMenu::PopUp(QPoint globalPosition) { menu_->popup(globalPosition); }

}  // namespace tellora::tray::qt
