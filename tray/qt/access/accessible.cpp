/*
 * Gives custom-drawn widgets an interface that screen readers can query. SetAccessibleRole stores
 * the role as a property on the widget; when Qt asks for the widget's interface,
 * CustomWidgetFactory finds the property and makes a CustomWidgetInterface, or declines if there
 * is none. That interface lists the child widgets first and then one ItemInterface for each
 * painted item, rebuilding the items when the widget reports different ones. The item interfaces
 * are registered with Qt and reached through their ids, which the widget's interface keeps and
 * must release.
 */
#include "tray/qt/access/accessible.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <algorithm>

namespace tellora::tray::qt {
namespace {

// Dynamic properties let any QWidget carry these marks without a common base class; the setters
// and the readers below have to use the same names.
constexpr char kRoleProperty[] = "tellora_accessible_role";
constexpr char kHiddenProperty[] = "tellora_accessible_hidden";

// One painted item as a screen reader's object; its parent is the widget's interface.
class ItemInterface : public QAccessibleInterface {
 public:
  // `siblings` is the id list of the widget's interface and is still being filled at this point,
  // so it is only read later, in relations(). That interface deletes its items before the list
  // goes away.
  ItemInterface(QWidget* owner, AccessibleItem item, std::vector<QAccessible::Id>* siblings)
      : owner_(owner), item_(std::move(item)), siblings_(siblings) {}

  // The QPointer becomes null when the widget is destroyed, which turns an item that a screen
  // reader still holds invalid.
  bool isValid() const override { return !owner_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(owner_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? item_.name : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!owner_) return {};
    // Screen readers expect screen coordinates: in a widget whose corner is at (100, 200), an item
    // at (60, 0) of size 40 by 10 is reported at (160, 200) with the same size.
    return QRect(owner_->mapToGlobal(item_.rect.topLeft()), item_.rect.size());
  }
  QAccessible::Role role() const override { return item_.role; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    // An item has no visibility of its own and follows its widget.
    state.invisible = owner_.isNull() || !owner_->isVisible();
    return state;
  }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    // labelledBy counts among the items, and the ids are in the same order. A value of -1 or one
    // past the end gives no relation.
    if ((match & QAccessible::Label) && item_.labelledBy >= 0 &&
        item_.labelledBy < static_cast<int>(siblings_->size())) {
      if (auto* label = QAccessible::accessibleInterface((*siblings_)[item_.labelledBy]))
        found.append({label, QAccessible::Label});
    }
    return found;
  }

 private:
  QPointer<QWidget> owner_;
  AccessibleItem item_;
  const std::vector<QAccessible::Id>* siblings_;
};

// A custom-drawn widget as a screen reader sees it: the role it was given, its label's text
// as its name, the "Press" action when it can be pressed, its painted items as children.
class CustomWidgetInterface : public QAccessibleWidget {
 public:
  CustomWidgetInterface(QWidget* widget, QAccessible::Role role)
      : QAccessibleWidget(widget, role) {}
  // The items point to itemIds_, so they have to be removed from Qt before this object and its
  // list are gone.
  ~CustomWidgetInterface() override { DropItems(); }

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    // The label's text is only a fallback: a name that the base class finds, such as the
    // accessible name, comes first.
    if (t == QAccessible::Name && text.isEmpty()) {
      if (const auto* label = qobject_cast<const QLabel*>(widget())) text = label->text();
    }
    return text;
  }

  int childCount() const override {
    // Items are brought up to date on request, as nothing here is told when the widget paints
    // something else.
    Refresh();
    return static_cast<int>(ShownChildren().size() + itemIds_.size());
  }
  // Indices run through the shown widgets and then the items: with one shown widget and two items,
  // index 2 is item 1. An index past both gives null.
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    const std::vector<QAccessibleInterface*> shown = ShownChildren();
    if (static_cast<std::size_t>(index) < shown.size()) return shown[index];
    Refresh();
    const auto item = static_cast<std::size_t>(index) - shown.size();
    return item < itemIds_.size() ? QAccessible::accessibleInterface(itemIds_[item]) : nullptr;
  }
  // Works on the items as they stand. Refreshing here could delete the very interface whose index
  // is being asked for.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QAccessibleInterface*> shown = ShownChildren();
    const auto widget = std::find(shown.begin(), shown.end(), child);
    if (widget != shown.end()) return static_cast<int>(widget - shown.begin());
    const auto it = std::find(itemIds_.begin(), itemIds_.end(),
                              QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
    if (it == itemIds_.end()) return -1;
    return static_cast<int>(shown.size()) + static_cast<int>(it - itemIds_.begin());
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // Worked out at each call, so the action comes and goes as the widget is enabled and disabled.
    if (pressable() != nullptr && widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    // Checked again here because a screen reader may act on a list of names it fetched before the
    // widget was disabled.
    if (action == pressAction() && pressable() != nullptr && widget()->isEnabled()) {
      pressable()->Press();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  // Pressable is not related to QWidget, so this casts across to the widget's other base and gives
  // null if it has none.
  Pressable* pressable() const { return dynamic_cast<Pressable*>(widget()); }

  // The child widgets' interfaces, less those hidden from screen readers.
  std::vector<QAccessibleInterface*> ShownChildren() const {
    std::vector<QAccessibleInterface*> shown;
    // The base class is named explicitly: a plain childCount() would call the override, which
    // calls this method again without end.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      QAccessibleInterface* child = QAccessibleWidget::child(i);
      if (child == nullptr) continue;
      const QObject* object = child->object();
      // A widget without the property yields an invalid variant, which reads as false, so children
      // are shown unless marked.
      if (object != nullptr && object->property(kHiddenProperty).toBool()) continue;
      shown.push_back(child);
    }
    return shown;
  }

  // Rebuilds the item children when what the widget paints has changed.
  void Refresh() const {
    const auto* source = dynamic_cast<const AccessibleItems*>(widget());
    if (source == nullptr) return;
    std::vector<AccessibleItem> now = source->accessibleItems();
    const auto same = [](const AccessibleItem& a, const AccessibleItem& b) {
      return a.role == b.role && a.name == b.name && a.rect == b.rect &&
             a.labelledBy == b.labelledBy;
    };
    // Equal lists keep their interfaces, so ids that a screen reader holds stay good. This form of
    // std::equal also compares the lengths. A single difference rebuilds all the items.
    if (std::equal(now.begin(), now.end(), items_.begin(), items_.end(), same)) return;
    DropItems();
    items_ = std::move(now);
    for (const AccessibleItem& item : items_) {
      // Registering hands the interface to Qt, so it is deleted by id in DropItems and never
      // directly. The address of itemIds_ stays the same while the list grows.
      itemIds_.push_back(
          QAccessible::registerAccessibleInterface(new ItemInterface(widget(), item, &itemIds_)));
    }
  }
  void DropItems() const {
    for (QAccessible::Id id : itemIds_) QAccessible::deleteAccessibleInterface(id);
    itemIds_.clear();
    items_.clear();
  }

  // Both lists change together, one id per item in the same order. They are mutable because const
  // queries such as childCount() refresh them.
  mutable std::vector<AccessibleItem> items_;
  mutable std::vector<QAccessible::Id> itemIds_;
};

QAccessibleInterface* CustomWidgetFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  // Validity is tested and not the value, since a role may be stored as 0. Returning null leaves
  // the object to Qt's other interfaces.
  if (!role.isValid()) return nullptr;
  return new CustomWidgetInterface(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
  widget.setProperty(kRoleProperty, static_cast<int>(role));
}

void HideFromScreenReaders(QWidget& widget) { widget.setProperty(kHiddenProperty, true); }

void InstallAccessibleInterfaces() {
  // The initialiser of a static local runs once, so later calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(CustomWidgetFactory);
    return true;
  }();
  (void)installed;
}

bool IsPressKey(const QKeyEvent& event) {
  // Shift and the keypad flag are not in the mask, so Shift+Space and the keypad's Enter still
  // press.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
         event.key() == Qt::Key_Space;
}

}  // namespace tellora::tray::qt
