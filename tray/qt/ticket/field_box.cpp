/*
 * Draws the frame of a ticket input by hand around the one widget its layout holds; the invalid
 * flag alone picks the border colour, and setting it schedules a repaint.
 */
#include "tray/qt/ticket/field_box.h"

#include <QHBoxLayout>
#include <QPainter>

#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

constexpr qreal kCornerRadius = 5;

}  // namespace

FieldBox::FieldBox(QWidget* content, const QMargins& padding, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(padding);
  layout->setSpacing(0);
  layout->addWidget(content);
}

void FieldBox::SetInvalid(bool invalid) {
  invalid_ = invalid;
  update();
}

QColor FieldBox::borderColor() const { return invalid_ ? kInvalidRed : kFieldBorderGrey; }

void FieldBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(borderColor(), 1));
  painter.setBrush(Qt::NoBrush);
  // The 1-wide pen straddles its path, so the path runs half a pixel inside the edges: at 100
  // wide, from 0.5 to 99.5.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                          kCornerRadius);
}

}  // namespace tellora::tray::qt
