/*
 * Draws and runs one clickable reply option, and arranges a set of them in rows. Mouse presses and
 * press keys both end in Click, which calls the owner's callback; the button does not mark itself
 * as answered, but waits for SetSent or MarkInvalid. Colours are worked out from the stored state
 * at each paint, so a change of state needs no more than update(). LayOutOptionRows measures the
 * buttons, lets arrangeOptionViews pick the rows and then fixes the sizes, so it has to run again
 * when the width, the font or the set of buttons changes.
 */
#include "tray/qt/reply/option_button.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "tray/qt/access/focus_ring.h"
#include "tray/qt/reply/option_rows.h"
#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"
#include "tray/qt/text/text_direction.h"

namespace tellora::tray::qt {
namespace {

// The constants are totals for both sides, so each side gets half: 10 across and 7 down.
constexpr double kPadX = kOptionHorizontalPadding / 2;
constexpr double kPadY = kOptionVerticalPadding / 2;
constexpr double kRadius = 5;

}  // namespace

OptionButton::OptionButton(const QString& text, Clicked clicked, QWidget* parent)
    : QWidget(parent), text_(text), clicked_(std::move(clicked)), idle_(kButtonColor) {
  setAttribute(Qt::WA_Hover);
  TakeKeyboardFocus(*this);
  SetAccessibleRole(*this, QAccessible::Button);
  setAccessibleName(text_);
  // Starts at the one-line size, for which the width argument is not used; LayOutOptionRows sets
  // the final size later.
  resize(ButtonSize(false, 0));
}

double OptionButton::ButtonWidth() const {
  // Rounded up so that the text gets at least its full advance: 41.3 becomes 42, and 62 with the
  // padding.
  return std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)) + kOptionHorizontalPadding;
}

QSize OptionButton::ButtonSize(bool twoLines, int width) const {
  const int line = static_cast<int>(std::ceil(QFontMetricsF(font()).height()));
  // With a line of 17 pixels this gives a height of 48, against 31 for a single line.
  if (twoLines) return {width, 2 * line + static_cast<int>(kOptionVerticalPadding)};
  return {static_cast<int>(ButtonWidth()), line + static_cast<int>(kOptionVerticalPadding)};
}

void OptionButton::SetTextColor(const QColor& color) {
  idle_ = color;
  update();
}

void OptionButton::SetSent(bool chosen) {
  // Once valid, this colour outranks hover and idle in textColor, so a later SetTextColor no
  // longer shows.
  sentColor_ = chosen ? kReplySentGreen : kNotChosenGrey;
  // leaveEvent does nothing on a disabled button, so the hover look and the hand cursor are
  // cleared here.
  hovered_ = false;
  invalid_ = false;
  unsetCursor();
  setEnabled(false);
  if (chosen) setAccessibleDescription(QCoreApplication::translate("Reply", "Sent"));
  update();
}

void OptionButton::MarkInvalid() {
  invalid_ = true;
  update();
}

QColor OptionButton::textColor() const {
  if (sentColor_.isValid()) return ForText(sentColor_);
  return ForText(hovered_ ? kHoveredButton : idle_);
}

QColor OptionButton::borderColor() const { return invalid_ ? kInvalidRed : textColor(); }

// True says that the button was enabled, not that a reply went out: a refused empty option or a
// missing callback gives true as well.
bool OptionButton::Click() {
  if (!isEnabled()) return false;
  if (clicked_) clicked_(this);
  return true;
}

void OptionButton::paintEvent(QPaintEvent*) {
  if (hovered_ && !PointerIsOver(*this)) {  // moved away by a layout, not by the pointer
    hovered_ = false;
    unsetCursor();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(borderColor(), 1));
  painter.setBrush(Qt::NoBrush);
  // Half a pixel inwards puts the 1-pixel line exactly on the outermost pixels; on the bare edge
  // half of it would be cut off.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  painter.setPen(textColor());
  painter.setFont(font());
  // Only a button made narrower than its one line wraps: the layout's own wrap check can ask
  // a pixel more than the advance the width was measured by, and broke an Arabic "thank you
  // very much" after its first word, leaving the rest below the border.
  const int wrap = ButtonWidth() > width() ? Qt::TextWordWrap : Qt::TextSingleLine;
  painter.drawText(QRectF(rect()).adjusted(kPadX, kPadY, -kPadX, -kPadY),
                   Qt::AlignLeft | Qt::AlignTop | wrap | TextDirectionFlag(text_), text_);
  PaintFocusRing(painter, *this, kRadius);
}

void OptionButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Click();
}

void OptionButton::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    Click();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      FocusSibling(-1);
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      FocusSibling(1);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void OptionButton::FocusSibling(int step) {
  if (parentWidget() == nullptr) return;
  const QList<OptionButton*> options =
      parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
  // Goes one way through the siblings in child order, skipping disabled and hidden ones. It does
  // not wrap round: past either end the focus stays where it is.
  for (qsizetype i = options.indexOf(this) + step; i >= 0 && i < options.size(); i += step) {
    if (options[i]->isEnabled() && options[i]->isVisible()) {
      options[i]->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void OptionButton::enterEvent(QEnterEvent*) {
  if (!isEnabled()) return;
  hovered_ = true;
  setCursor(Qt::PointingHandCursor);
  update();
}

void OptionButton::leaveEvent(QEvent*) {
  if (!isEnabled()) return;
  hovered_ = false;
  unsetCursor();  // back to the arrow
  update();
}

OptionRows LayOutOptionRows(QVBoxLayout& rows, const std::vector<OptionButton*>& buttons, int width,
                            int spacing) {
  while (QLayoutItem* item = rows.takeAt(0)) delete item;  // the row layouts, not buttons
  std::vector<double> widths;
  for (const OptionButton* button : buttons) widths.push_back(button->ButtonWidth());
  OptionRows arranged = arrangeOptionViews(widths, width);
  for (const auto& indices : arranged.rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (std::size_t i : indices) {
      // The indices count in the order of the buttons passed in, so the same index fits both
      // lists.
      buttons[i]->setFixedSize(buttons[i]->ButtonSize(arranged.twoLines[i], width));
      row->addWidget(buttons[i]);
    }
    // Takes up the spare width, so the fixed-size buttons stay together at the start of the row.
    row->addStretch(1);
    // The outer layout owns the row from here on, until the loop at the top of the next call takes
    // it out and deletes it.
    rows.addLayout(row);
  }
  return arranged;
}

}  // namespace tellora::tray::qt
