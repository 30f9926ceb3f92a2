/*
 * Draws the cross itself and turns the press keys into ordinary clicks, so that mouse and keyboard
 * both reach whoever is connected to the clicked signal.
 */
#include "tray/qt/popup/close_button.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>

#include "tray/qt/access/accessible.h"
#include "tray/qt/access/focus_ring.h"

namespace tellora::tray::qt {

CloseButton::CloseButton(QWidget* parent) : QAbstractButton(parent) {
  setText(QStringLiteral("X"));  // never drawn
  setAccessibleName(QCoreApplication::translate("Popup", "Close"));
  setFixedSize(12, 12);
  setCursor(Qt::ArrowCursor);
  TakeKeyboardFocus(*this);
}

void CloseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kCloseCrossColor, 2));
  const int w = width();
  const int h = height();
  // Coordinates count from zero, so the far corner of the 12 pixel button is 11.
  painter.drawLine(0, 0, w - 1, h - 1);
  painter.drawLine(0, w - 1, w - 1, 0);
  PaintFocusRing(painter, *this, 2);
}

void CloseButton::keyPressEvent(QKeyEvent* event) {
  // Returning here keeps the base class from handling the same key a second time.
  if (IsPressKey(*event)) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace tellora::tray::qt
