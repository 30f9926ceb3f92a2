/*
 * Keeps the full text apart from the text QLabel shows, which Refresh derives anew from the full
 * text, the mode, the font and the width. Both setters end in Refresh, and so do a change of width
 * and a change of font.
 */
#include "tray/qt/history/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <limits>

namespace tellora::tray::qt {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), fullText_(text) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  // The width comes from the layout; the text adapts to it, never the other way round.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
  Refresh();
}

void ElidedLabel::setFullText(const QString& text) {
  fullText_ = text;
  Refresh();
}

void ElidedLabel::setWrapped(bool wrapped) {
  wrapped_ = wrapped;
  Refresh();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Refresh itself fixes the height when wrapped; reacting to the width alone keeps that resize
  // from starting another round.
  if (event->size().width() != event->oldSize().width()) Refresh();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Refresh();
}

void ElidedLabel::Refresh() {
  const QFontMetrics metrics(font());
  if (wrapped_) {
    setWordWrap(true);
    QLabel::setText(fullText_);
    // At least one pixel wide for a label not yet laid out, and high enough that the height is
    // never the limit.
    const QRect bounds(0, 0, std::max(1, width()), std::numeric_limits<int>::max() / 2);
    setFixedHeight(metrics.boundingRect(bounds, Qt::TextWordWrap, fullText_).height());
  } else {
    setWordWrap(false);
    // Lifts the fixed height a wrapped spell leaves behind; without this the single line would
    // keep the height of the whole text.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    QLabel::setText(metrics.elidedText(fullText_, Qt::ElideRight, width()));
  }
}

}  // namespace tellora::tray::qt
