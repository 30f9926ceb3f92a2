// Where a point or the mouse pointer lies against a widget.
//
// ContainsWindowPoint is the hit test of the views that route clicks themselves: a point in
// window coordinates, a point on the edge counting as inside, hidden widgets never hit.
//
// PointerIsOver: Qt tells a widget that the pointer entered when it is shown under the
// pointer, but not that a layout then moved it away, so a hover look set by the enter event
// alone can stay on a button the pointer never touched. Buttons with a hover look check
// again before they draw.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QCursor>
#include <QPoint>
#include <QWidget>

namespace tellora::tray::qt {

inline bool ContainsWindowPoint(const QWidget* widget, const QPoint& windowPoint) {
  if (widget == nullptr || !widget->isVisible()) return false;
  const QPoint p = widget->mapFrom(widget->window(), windowPoint);
  return p.x() >= 0 && p.y() >= 0 && p.x() <= widget->width() && p.y() <= widget->height();
}

inline bool PointerIsOver(const QWidget& widget) {
  return widget.rect().contains(widget.mapFromGlobal(QCursor::pos()));
}

}  // namespace tellora::tray::qt
