#include "tray/qt/ticket/ticket_button.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "tray/qt/access/focus_ring.h"
#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 36;
constexpr int kHorizontalPadding = 30;
constexpr int kVerticalPadding = 9;
// At the usual size the padding takes the line's last row, which lies below the descenders.
constexpr int kUnseenRow = 1;
constexpr qreal kCornerRadius = 5;
constexpr qreal kFocusInset = 3;

}  // namespace

TicketButton::TicketButton(const QFont& font, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      text_(QCoreApplication::translate("Ticket", "Send")),
      action_(std::move(action)) {
  setFont(font);
  // The usual size, or more when a larger desktop text size would fill it to the edges.
  const QFontMetrics metrics(font);
  setFixedSize(std::max(kWidth, metrics.horizontalAdvance(text_) + 2 * kHorizontalPadding),
               std::max(kHeight, metrics.height() - kUnseenRow + 2 * kVerticalPadding));
  TakeKeyboardFocus(*this);
  SetAccessibleRole(*this, QAccessible::Button);
  setAccessibleName(text_);
}

void TicketButton::Press() {
  if (action_) action_();
}

// White text on it: in high contrast the fill darkens as a text colour would.
QColor TicketButton::background() const {
  return ForText(hovered_ ? kHoveredButton : kButtonColor);
}

void TicketButton::paintEvent(QPaintEvent*) {
  if (hovered_ && !PointerIsOver(*this)) {  // moved away by a layout, not by the pointer
    hovered_ = false;
    unsetCursor();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(background(), 1));
  painter.setBrush(background());
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                          kCornerRadius);
  painter.setPen(Qt::white);
  const QRect textArea =
      rect().adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
  painter.drawText(textArea, Qt::AlignCenter | Qt::TextDontClip, text_);
  if (HasKeyboardFocus(*this)) {  // white: a blue ring would not show on the blue fill
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset),
        kCornerRadius - 2, kCornerRadius - 2);
  }
}

void TicketButton::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    Press();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TicketButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  Press();
}

void TicketButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  setCursor(Qt::PointingHandCursor);
  update();
}

void TicketButton::leaveEvent(QEvent*) {
  hovered_ = false;
  unsetCursor();
  update();
}

}  // namespace tellora::tray::qt
