/*
 * Draws a label as a link and turns presses into its action. The setters style the label through
 * Show, which puts colour and underline into the widget's own palette and font; shownColor and
 * underlined read them back from there. color_ keeps the link colour while the label is grey, so
 * enabling can restore it. A left press or a press key ends in Click.
 */
#include "tray/qt/reply/link_field.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "tray/qt/access/focus_ring.h"
#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

const QColor kSystemBlue{0, 122, 255};

}  // namespace

LinkField::LinkField(QWidget* parent) : LinkField(kSystemBlue, parent) {}

LinkField::LinkField(const QColor& color, QWidget* parent) : QLabel(parent), color_(color) {
  setTextInteractionFlags(Qt::NoTextInteraction);
  setTextFormat(Qt::PlainText);
  TakeKeyboardFocus(*this);
  SetAccessibleRole(*this, QAccessible::Link);
}

void LinkField::setText(const QString& text) {
  text_ = text;
  QLabel::setText(text);
  Show(color_, true);
  QLabel::setEnabled(true);
}

void LinkField::setColor(const QColor& color) {
  color_ = color;
  if (!text_.isEmpty()) Show(color_, underlined());
}

void LinkField::setEnabled() {
  if (!text_.isEmpty()) Show(color_, true);
  QLabel::setEnabled(true);
}

void LinkField::setDisabled() {
  if (!text_.isEmpty()) Show(kNotChosenGrey, false);
  QLabel::setEnabled(false);
}

void LinkField::Show(const QColor& color, bool underline) {
  QPalette p = palette();
  // Enabling and disabling also switch the palette group Qt paints with, so the colour goes into
  // all three; otherwise a disabled label would fall back to the palette's own disabled colour.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::WindowText, ForText(color));
  }
  setPalette(p);
  QFont f = font();
  f.setUnderline(underline);
  setFont(f);
}

QColor LinkField::shownColor() const { return palette().color(QPalette::WindowText); }

bool LinkField::underlined() const { return font().underline(); }

void LinkField::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Click();
}

void LinkField::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    Click();
    return;
  }
  QLabel::keyPressEvent(event);
}

void LinkField::paintEvent(QPaintEvent* event) {
  // The ring is painted after the label, so it lies on top.
  QLabel::paintEvent(event);
  QPainter painter(this);
  PaintFocusRing(painter, *this, 3);
}

}  // namespace tellora::tray::qt
