// What screen readers are told about the tray's custom-drawn widgets.
//
// Qt describes its own widgets to the platform's accessibility service (AT-SPI on Linux,
// VoiceOver's API on macOS). Ours paint themselves, so each says here what it is: its role,
// that it can be pressed, or the rows it paints. InstallAccessibleInterfaces() must run once
// on the main thread before the first such widget is shown to a screen reader.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QAccessible>
#include <QKeyEvent>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace tellora::tray::qt {

// A widget that acts when pressed: by a click, by Enter, Return or Space while it has the
// keyboard focus, and by a screen reader's "Press" action.
class Pressable {
 public:
  virtual ~Pressable() = default;
  virtual void Press() = 0;
};

// One thing a widget paints that a screen reader should read as an object of its own.
struct AccessibleItem {
  QAccessible::Role role = QAccessible::StaticText;
  QString name;
  QRect rect;           // in the widget's coordinates
  int labelledBy = -1;  // the index of the item that labels this one, or -1
};

// A widget that paints several readable things, such as the rows of a table.
class AccessibleItems {
 public:
  virtual ~AccessibleItems() = default;
  virtual std::vector<AccessibleItem> accessibleItems() const = 0;
};

// Makes screen readers see `widget` as `role`. Its name is its accessible name, or for a
// label its text; a Pressable widget offers the "Press" action; a widget implementing
// AccessibleItems has its items as children after its child widgets. Set before the widget
// is first shown. A QLabel subclass needs Q_OBJECT for this: Qt's own interface for QLabel
// is found first by class name otherwise.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

// Leaves `widget` out of its parent's children as screen readers see them: decoration such
// as a separator line. The parent must have a role from SetAccessibleRole.
void HideFromScreenReaders(QWidget& widget);

// Installs the interfaces behind SetAccessibleRole; once is enough, more calls do nothing.
void InstallAccessibleInterfaces();

// Whether `event` is a key that presses the focused button or link: Enter, Return or Space,
// without Control, Alt or Meta.
bool IsPressKey(const QKeyEvent& event);

}  // namespace tellora::tray::qt
