#include "tray/qt/history/table_rows.h"

#include <QFontMetrics>
#include <QPainter>

#include "tray/qt/access/accessible.h"

namespace tellora::tray::qt {

TableSeparatorView::TableSeparatorView(const QColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  HideFromScreenReaders(*this);  // a line between rows: nothing to read
}

void TableSeparatorView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
}

MessageTableHeader::MessageTableHeader(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent) {
  // The list reads as its messages alone ("list, 3 items"); each item's name says when.
  HideFromScreenReaders(*this);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFont(font);
  // The inset on the side the header's text starts from.
  const int left = isRightToLeft() ? 0 : kLeftInset;
  setContentsMargins(left, kPadding, kLeftInset - left, kPadding);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(fittingHeight());
}

int MessageTableHeader::fittingHeight() const {
  return 2 * kPadding + QFontMetrics(font()).height();
}

}  // namespace tellora::tray::qt
