/*
 * Shows the history as a column of widgets and keeps rows_ as the parallel record of each row's
 * kind and widget, in display order. The add methods go through Append, which extends both, and
 * clear empties both. A click is turned into window coordinates, matched against the rows and
 * passed on only if it falls on a message item.
 */
#include "tray/qt/history/message_table.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>

#include "tray/qt/access/accessible.h"
#include "tray/qt/history/message_table_empty.h"
#include "tray/qt/history/message_table_item.h"
#include "tray/qt/history/table_rows.h"

namespace tellora::tray::qt {
namespace {

void PaintWhite(QWidget* widget) {
  QPalette white = widget->palette();
  white.setColor(QPalette::Window, Qt::white);
  widget->setPalette(white);
  widget->setAutoFillBackground(true);
}

}  // namespace

MessageTable::MessageTable(QSize frame, const HistoryStyle& style, ReplyCallback onReply,
                           QWidget* parent)
    : QScrollArea(parent), style_(style), onReply_(std::move(onReply)) {
  resize(frame);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  column_ = new QWidget;
  SetAccessibleRole(*column_, QAccessible::List);
  column_->setAccessibleName(QCoreApplication::translate("History", "Messages"));
  layout_ = new QVBoxLayout(column_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);  // rows sit at the top; the rest stays white
  setWidget(column_);
  PaintWhite(viewport());
  PaintWhite(column_);
}

void MessageTable::Append(RowKind kind, QWidget* widget) {
  // The stretch must stay last to hold the rows at the top: with the stretch alone count() is 1
  // and the first row goes in at 0.
  layout_->insertWidget(layout_->count() - 1, widget);
  rows_.push_back({kind, widget});
}

void MessageTable::addMessage(const HistoryMessage& message) {
  Append(RowKind::kItem, new MessageTableItem(message, style_, onReply_));
}

void MessageTable::addHeader(const QString& text, bool /*showSeparator*/) {
  // On an empty list a group adds two rows, header and line; after other rows it adds three, which
  // shifts the indexes rowKind and rowWidget take.
  const QColor line = separatorColor(style_);
  // A line above every group but the first ("Today").
  if (!rows_.empty()) {
    Append(RowKind::kSeparator, new TableSeparatorView(line));
  }
  Append(RowKind::kHeader, new MessageTableHeader(text, style_.textFont));
  Append(RowKind::kSeparator, new TableSeparatorView(line));
}

void MessageTable::noMessages(const QImage& image, const QFont& bigFont, const QFont& smallFont) {
  Append(RowKind::kEmpty, new MessageTableEmpty(image, bigFont, smallFont));
}

void MessageTable::clear() {
  for (const Row& row : rows_) {
    layout_->removeWidget(row.widget);
    // Hidden at once, since the widget lives on until the event loop deletes it, while new rows
    // may already be added.
    row.widget->hide();
    // Later, not now: clear may run inside a callback of one of these rows.
    row.widget->deleteLater();
  }
  rows_.clear();
}

bool MessageTable::mouseDownEvent(const QPoint& windowPoint) {
  for (const Row& row : rows_) {
    const QPoint p = row.widget->mapFrom(row.widget->window(), windowPoint);
    if (!row.widget->rect().contains(p)) continue;
    if (row.kind != RowKind::kItem) return false;
    // The cast holds because addMessage is the one place that appends kItem, and it does so with a
    // MessageTableItem.
    const bool handled = static_cast<MessageTableItem*>(row.widget)->mouseDownEvent(windowPoint);
    if (handled) row.widget->updateGeometry();  // its height may have changed
    return handled;
  }
  return false;
}

void MessageTable::mousePressEvent(QMouseEvent* event) {
  // Only clicks that no link or control took arrive here.
  const QPoint inViewport = event->position().toPoint();
  // A scroll area gets its mouse events in viewport coordinates, which differ from the column's
  // own once the list is scrolled.
  const QPoint inWindow = viewport()->mapTo(window(), inViewport);
  if (event->button() == Qt::LeftButton && mouseDownEvent(inWindow)) {
    event->accept();
    return;
  }
  QScrollArea::mousePressEvent(event);
}

}  // namespace tellora::tray::qt
