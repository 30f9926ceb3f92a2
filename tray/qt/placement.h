// Where the tray's windows go on the screen. Pure functions over rectangles in
// global screen coordinates (y grows downward).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tellora::tray::qt {

// The history window's top-left corner: centred under the status icon, but not past
// the right edge of the available area, just below the icon (or just above it when
// the icon sits in the lower half of the screen), and kept inside the available area.
// An empty `icon` (the tray host does not tell) puts it at the area's top right.
QPoint HistoryWindowOrigin(const QRect& icon, const QRect& available, QSize window);

// The message pop-up's top-left corner: flush with the available area's right edge,
// 10 pixels below its top.
QPoint PopupOrigin(const QRect& available, int width);

// A window of `size` centred on the available area.
QPoint CentredOrigin(const QRect& available, QSize size);

}  // namespace tellora::tray::qt
