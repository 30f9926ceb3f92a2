/*
 * Switches a label between a cut line and the full wrapped text. The given string stays in
 * content_, while the label holds what is shown; while collapsed, a change of width or font
 * computes the shown text again from content_.
 */
#include "tray/qt/popup/collapsible_text.h"

#include <QEvent>
#include <QFontMetrics>

namespace tellora::tray::qt {

CollapsibleText::CollapsibleText(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The layout decides the width; the text adapts to it, never the other way round.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CollapsibleText::showCollapsed(const QString& line) {
  content_ = line;
  expanded_ = false;
  setWordWrap(false);
  setMinimumHeight(fontMetrics().height());  // keeps the line's height while it is elided
  Elide();
}

void CollapsibleText::showExpanded(const QString& text) {
  content_ = text;
  expanded_ = true;
  setMinimumHeight(0);
  setWordWrap(true);
  QLabel::setText(text);
}

void CollapsibleText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (!expanded_) Elide();
}

void CollapsibleText::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Going through showCollapsed also renews the minimum height, which depends on the font.
  if (event->type() == QEvent::FontChange && !expanded_) showCollapsed(content_);
}

QString CollapsibleText::elided() const {
  // Measured from content_, not from the shown text, so a label that grows wider gets its cut
  // words back.
  return fontMetrics().elidedText(content_, Qt::ElideRight, contentsRect().width());
}

void CollapsibleText::Elide() {
  const QString shown = elided();
  // Setting a QLabel's text can start a new layout, so an unchanged result is not set again.
  if (shown != text()) QLabel::setText(shown);
}

}  // namespace tellora::tray::qt
