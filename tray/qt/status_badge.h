// The status icon with a badge: a filled circle at its top right corner carrying the number of
// messages that wait, so that a glance at the panel tells the user something is held back.
//
// Thread-safety: a pure function of its arguments; QPixmap wants the main thread.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace tellora::tray::qt {

inline const QColor kBadgeColor{0xD9, 0x3B, 0x1E};

// The number as the badge shows it: "1" to "9", then "9+".
QString BadgeText(int count);

// `icon` at `side` × `side` pixels (its aspect kept, centred) with the badge for `count`
// drawn over its top right corner; `icon` alone, scaled, when `count` is 0 or less.
QPixmap WithBadge(const QPixmap& icon, int count, int side = 64);

}  // namespace tellora::tray::qt
