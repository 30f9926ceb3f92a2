/*
 * Works out window positions in whole pixels and keeps no state. When the icon's place is unknown,
 * IconStandIn supplies a one-pixel rectangle or an empty one, which HistoryWindowOrigin then turns
 * into a corner like a real icon. The other functions need just the available area and a size.
 */
#include "tray/qt/placement.h"

#include <algorithm>
#include <cmath>

namespace tellora::tray::qt {

namespace {

constexpr int kPopupTopGap = 10;

// The right edge as a coordinate one past the last pixel, as widths count.
int RightEnd(const QRect& r) { return r.x() + r.width(); }
int BottomEnd(const QRect& r) { return r.y() + r.height(); }

}  // namespace

QPoint HistoryWindowOrigin(const QRect& icon, const QRect& available, QSize window) {
  if (icon.isEmpty()) return QPoint(RightEnd(available) - window.width(), available.y());
  // This is the wanted right edge, not the left. Icon x 1250, width 24 and window width 450 give
  // 1487, which is cut to 1280 below, so x becomes 830. floor() rounds downward for negative
  // coordinates too, where a plain cast would round up.
  const int centred =
      static_cast<int>(std::floor((window.width() + icon.width()) / 2.0 + icon.x()));
  int x = std::min(centred, RightEnd(available)) - window.width();
  // Applied after the right-edge limit, so a window wider than the area keeps its left edge in
  // view.
  x = std::max(x, available.x());
  const bool iconAtTop = icon.center().y() < available.center().y();
  int y = iconAtTop ? BottomEnd(icon) : icon.y() - window.height();
  // std::clamp requires a lower bound no greater than the upper. For a 570 high window in an area
  // from 24 to 424 the upper bound would be -146; the inner max raises it to 24.
  y = std::clamp(y, available.y(), std::max(available.y(), BottomEnd(available) - window.height()));
  return QPoint(x, y);
}

QRect IconStandIn(const QRect& icon, QPoint pointer, const QRect& screen, const QRect& available) {
  if (!icon.isEmpty()) return icon;
  // The size must be one pixel, since an empty rectangle would count as an unknown place.
  if (screen.contains(pointer) && !available.contains(pointer)) return QRect(pointer, QSize(1, 1));
  const bool panelAtTop = available.y() > screen.y();
  const bool panelAtBottom = BottomEnd(available) < BottomEnd(screen);
  const bool panelAtLeft = available.x() > screen.x();
  // Just outside the available area, so that the window is placed beside it, not over it.
  if (!panelAtTop && panelAtBottom)
    return QRect(RightEnd(available) - 1, BottomEnd(available), 1, 1);
  if (!panelAtTop && panelAtLeft) return QRect(available.x(), available.y() - 1, 1, 1);
  return QRect();
}

QPoint PopupOrigin(const QRect& available, int width) {
  return QPoint(RightEnd(available) - width, available.y() + kPopupTopGap);
}

int PopupMaxHeight(const QRect& available) {
  return std::max(0, available.height() - 2 * kPopupTopGap);
}

QPoint CentredOrigin(const QRect& available, QSize size) {
  return QPoint(available.x() + (available.width() - size.width()) / 2,
                available.y() + (available.height() - size.height()) / 2);
}

}  // namespace tellora::tray::qt
