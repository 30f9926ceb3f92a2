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

// What stands for the status icon when the tray host does not say where it is (hosts of
// the StatusNotifier kind never do): the icon itself when known; else the pointer when it is
// on a panel (on the screen, outside the available area), since the click that opens the
// history is on the icon; else a point at the corner of the available area nearest the
// panel: bottom right under a bottom panel, top left beside a left one, and otherwise empty,
// which HistoryWindowOrigin takes as the top right.
QRect IconStandIn(const QRect& icon, QPoint pointer, const QRect& screen, const QRect& available);

// The message pop-up's top-left corner: flush with the available area's right edge,
// 10 pixels below its top.
QPoint PopupOrigin(const QRect& available, int width);
// The message pop-up's greatest height: the available area's, less 10 pixels above the pop-up
// and as many below it.
int PopupMaxHeight(const QRect& available);

// A window of `size` centred on the available area.
QPoint CentredOrigin(const QRect& available, QSize size);

}  // namespace tellora::tray::qt
