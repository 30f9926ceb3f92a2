// Whether the mouse pointer is over a widget right now.
//
// Qt tells a widget that the pointer entered when it is shown under the pointer, but not
// that a layout then moved it away, so a hover look set by the enter event alone can stay
// on a button the pointer never touched. Buttons with a hover look check again before
// they draw.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QCursor>
#include <QWidget>

namespace tellora::tray::qt {

inline bool PointerIsOver(const QWidget& widget) {
  return widget.rect().contains(widget.mapFromGlobal(QCursor::pos()));
}

}  // namespace tellora::tray::qt
