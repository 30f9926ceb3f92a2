#include "tray/qt/access/focus_ring.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPen>
#include <QStyle>

namespace tellora::tray::qt {
namespace {

bool FromKeyboard(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:  // set by code answering a key, such as an arrow
      return true;
    default:  // a click, a window activated, a menu or pop-up closed
      return false;
  }
}

// Marks the widgets it watches while their focus came from the keyboard.
class KeyboardFocusMarker : public QObject {
 public:
  static KeyboardFocusMarker& Instance() {
    static auto* marker = new KeyboardFocusMarker;  // lives as long as the widgets may
    return *marker;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      auto* widget = static_cast<QWidget*>(watched);
      const bool marked = event->type() == QEvent::FocusIn &&
                          FromKeyboard(static_cast<QFocusEvent*>(event)->reason());
      if (widget->property(kKeyboardFocusProperty).toBool() != marked) {
        widget->setProperty(kKeyboardFocusProperty, marked);
        widget->style()->unpolish(widget);  // style sheets read the property anew
        widget->style()->polish(widget);
        widget->update();
      }
    }
    return false;
  }
};

}  // namespace

void TakeKeyboardFocus(QWidget& widget) {
  widget.setFocusPolicy(Qt::TabFocus);
  widget.setProperty(kKeyboardFocusProperty, false);
  widget.installEventFilter(&KeyboardFocusMarker::Instance());
}

bool HasKeyboardFocus(const QWidget& widget) {
  return widget.hasFocus() && widget.property(kKeyboardFocusProperty).toBool();
}

void PaintFocusRing(QPainter& painter, const QWidget& widget, qreal radius) {
  if (!HasKeyboardFocus(widget)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kFocusRingColor, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(widget.rect()).adjusted(1, 1, -1, -1), radius, radius);
  painter.restore();
}

}  // namespace tellora::tray::qt
