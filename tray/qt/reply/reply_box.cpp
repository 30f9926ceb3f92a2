/*
 * Paints a rounded border with an optional fill; the setters store a colour and ask for a repaint,
 * so several changes made in a row can be drawn at once.
 */
#include "tray/qt/reply/reply_box.h"

#include <QPainter>

#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {

ReplyBox::ReplyBox(QWidget* parent) : QWidget(parent), border_(kReplyBoxBorder) {}

void ReplyBox::SetBorderColor(const QColor& color) {
  border_ = color;
  update();
}

void ReplyBox::SetBackground(const QColor& color) {
  background_ = color;
  update();
}

void ReplyBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(border_, 1));
  // The background starts out as an invalid colour, so a new box is drawn without a fill.
  painter.setBrush(background_.isValid() ? QBrush(background_) : QBrush(Qt::NoBrush));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

}  // namespace tellora::tray::qt
