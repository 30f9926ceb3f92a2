/*
 * Paints the list's rows by hand and describes the same rows to screen readers. SetRows stores
 * rows, style and name column width, and sets the minimum size that a scroll area around the table
 * goes by. Painting and accessibleItems both walk the rows from the top, adding up heights, and
 * take their boxes from NameCell and ValueCell, so an item is announced where it is drawn. Boxes
 * are worked out left to right and mirrored last, in Visual.
 */
#include "tray/qt/listwindow/list_table.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "tray/qt/access/contrast.h"
#include "tray/qt/text/text_direction.h"

namespace tellora::tray::qt {

namespace {

constexpr double kTextIndent = 30;
constexpr double kLaterSectionPadding = 20;  // the gap above every heading but the first
constexpr double kLineInset = 30;
constexpr double kLineAboveBottom = 8;

void PaintText(QPainter& painter, const QString& text, QRectF cell, Qt::LayoutDirection window) {
  if (text.isEmpty()) return;
  // Like a label: never elided, a long name may run on into the value column's indent. The
  // text starts at the window's leading edge and runs in its own direction, so that an address
  // in an Arabic window still reads from left to right.
  const int side = window == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  painter.drawText(
      cell, Qt::AlignTop | Qt::AlignAbsolute | side | Qt::TextDontClip | TextDirectionFlag(text),
      text);
}

}  // namespace

ListTable::ListTable(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent has to fill the whole dirty area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  // A group of label/value pairs: no table a screen reader could walk cell by cell.
  SetAccessibleRole(*this, QAccessible::Grouping);
}

void ListTable::SetRows(std::vector<ListRow> rows, double nameColumnWidth, double valueColumnWidth,
                        Style style) {
  rows_ = std::move(rows);
  nameColumnWidth_ = nameColumnWidth;
  style_ = std::move(style);
  double height = 0;
  for (const ListRow& row : rows_) height += row.height;
  // Rounded up, so that a fractional total does not cut the last row or column.
  setMinimumSize(static_cast<int>(std::ceil(nameColumnWidth + valueColumnWidth)),
                 static_cast<int>(std::ceil(height)));
  // New rows may leave the minimum size as it was, and then nothing else would ask for a repaint.
  update();
}

void ListTable::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().base());
  painter.setPen(ForText(style_.color));
  const QRect dirty = event->rect();
  double top = 0;
  // Rows above the dirty area are skipped but still counted in top. With heights 40, 21, 60, 21
  // and a dirty area from 50 to 70, the rows at 40 and 61 are painted and the one at 121 ends the
  // loop.
  for (std::size_t i = 0; i < rows_.size() && top <= dirty.bottom(); ++i) {
    if (top + rows_[i].height >= dirty.top()) PaintRow(painter, i, top);
    top += rows_[i].height;
  }
}

QRectF ListTable::Visual(const QRectF& cell) const {
  if (!isRightToLeft()) return cell;
  // In a widget 260 wide, a cell from 30 to 60 moves to 200 to 230.
  return QRectF(width() - cell.right(), cell.top(), cell.width(), cell.height());
}

QRectF ListTable::NameCell(std::size_t index, double top) const {
  const ListRow& row = rows_[index];
  // The padding is part of the row's height: a later heading 60 high leaves its text a box of 40,
  // starting 20 lower.
  const double padding = row.isSectionHeading && index > 0 ? kLaterSectionPadding : 0;
  return Visual(
      QRectF(kTextIndent, top + padding, nameColumnWidth_ - kTextIndent, row.height - padding));
}

QRectF ListTable::ValueCell(std::size_t index, double top) const {
  // Only the top and height are taken from the name cell; mirroring leaves those alone, so it is
  // not applied twice.
  const QRectF name = NameCell(index, top);
  return Visual(QRectF(nameColumnWidth_ + kTextIndent, name.top(),
                       width() - nameColumnWidth_ - kTextIndent, name.height()));
}

std::vector<AccessibleItem> ListTable::accessibleItems() const {
  std::vector<AccessibleItem> items;
  double top = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ListRow& row = rows_[i];
    const QString name = QString::fromStdString(row.name);
    if (row.isSectionHeading) {
      items.push_back({QAccessible::Heading, name, NameCell(i, top).toAlignedRect()});
    } else {
      // The value refers to its name by position in items, so this is read before the name is
      // pushed.
      const int label = static_cast<int>(items.size());
      items.push_back({QAccessible::StaticText, name, NameCell(i, top).toAlignedRect()});
      items.push_back({QAccessible::StaticText, QString::fromStdString(row.value),
                       ValueCell(i, top).toAlignedRect(), label});
    }
    top += row.height;
  }
  return items;
}

void ListTable::PaintRow(QPainter& painter, std::size_t index, double top) const {
  const ListRow& row = rows_[index];
  painter.setFont(row.isSectionHeading ? style_.sectionHeadingFont : style_.normalFont);
  PaintText(painter, QString::fromStdString(row.name), NameCell(index, top), layoutDirection());
  PaintText(painter, QString::fromStdString(row.value), ValueCell(index, top), layoutDirection());
  if (row.isSectionHeading) {
    // Equal insets on both sides make the line its own mirror image, so it needs no Visual.
    painter.fillRect(
        QRectF(kLineInset, top + row.height - kLineAboveBottom, width() - 2 * kLineInset, 1),
        style_.color);
  }
}

}  // namespace tellora::tray::qt
