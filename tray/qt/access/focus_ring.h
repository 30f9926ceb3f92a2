// The ring a focused custom-drawn button or link draws, so that a keyboard user sees where
// the next Enter or Space goes. Like a browser's focus-visible, it shows only for a focus
// that came from the keyboard (Tab, Shift+Tab, the arrow keys): a window given the focus by a
// click shows none until the user presses Tab. It is the same blue everywhere, 2 pixels wide,
// drawn just inside the widget's bounds. Text fields draw none: their caret shows the focus.
//
// Thread-safety: main thread only.
#pragma once

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace tellora::tray::qt {

// 4.95:1 against white: visible beside every colour the tray draws controls in.
inline const QColor kFocusRingColor{0, 103, 244};

// The dynamic property that is true while a widget holds a focus from the keyboard, for
// style sheets: QToolButton[keyboardFocus="true"] { ... }.
inline constexpr char kKeyboardFocusProperty[] = "keyboardFocus";

// Makes `widget` reachable with Tab (a click does not focus it) and keeps its
// keyboardFocus property up to date.
void TakeKeyboardFocus(QWidget& widget);

// Whether `widget` has the focus and it came from the keyboard.
bool HasKeyboardFocus(const QWidget& widget);

// Draws the ring when HasKeyboardFocus(widget); `radius` follows the widget's corners.
void PaintFocusRing(QPainter& painter, const QWidget& widget, qreal radius = 4);

}  // namespace tellora::tray::qt
