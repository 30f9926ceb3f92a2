#include "tray/qt/status_badge.h"

#include <QFont>
#include <QPainter>

namespace tellora::tray::qt {

QString BadgeText(int count) { return count > 9 ? QStringLiteral("9+") : QString::number(count); }

QPixmap WithBadge(const QPixmap& icon, int count, int side) {
  QPixmap out(side, side);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!icon.isNull()) {
    const QPixmap scaled = icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
  }
  if (count <= 0) return out;

  // Large enough to read at panel size (a 64-pixel icon is shown at about 22 pixels), with a
  // white ring that parts it from any icon underneath.
  const qreal diameter = side * 0.56;
  const QRectF disc(side - diameter, 0, diameter, diameter);
  painter.setPen(QPen(Qt::white, side / 32.0));
  painter.setBrush(kBadgeColor);
  painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
  QFont font;
  font.setBold(true);
  font.setPixelSize(static_cast<int>(diameter * (count > 9 ? 0.5 : 0.68)));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(disc, Qt::AlignCenter, BadgeText(count));
  return out;
}

}  // namespace tellora::tray::qt
