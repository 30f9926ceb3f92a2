#include "tray/qt/popup/close_button.h"

#include <QPainter>
#include <QPen>

namespace tellora::tray::qt {

CloseButton::CloseButton(QWidget* parent) : QAbstractButton(parent) {
  setText(QStringLiteral("X"));  // for accessibility; never drawn
  setFixedSize(12, 12);
  setCursor(Qt::ArrowCursor);
}

void CloseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kCloseCrossColor, 2));
  const int w = width();
  const int h = height();
  painter.drawLine(0, 0, w - 1, h - 1);
  painter.drawLine(0, w - 1, w - 1, 0);
}

}  // namespace tellora::tray::qt
