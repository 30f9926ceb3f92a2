// The rows of the information list window, painted as a borderless two-column table
// ("name", "value"): no header, no grid except a thin line under each section
// heading, no selection, no editing. Text sits at the top of its row, 30 pixels in.
// Screen readers see a group of headings and label/value pairs.
// Thread-safety: Qt main thread only, like every widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <vector>

#include "tray/qt/access/accessible.h"
#include "tray/qt/listwindow/list_layout.h"

namespace tellora::tray::qt {

class ListTable : public QWidget, public AccessibleItems {
 public:
  struct Style {
    QFont sectionHeadingFont;
    QFont normalFont;
    QColor color;  // text and lines
  };

  explicit ListTable(QWidget* parent = nullptr);

  // Replaces the rows; the widget asks for at least both columns' width and all rows'
  // height.
  void SetRows(std::vector<ListRow> rows, double nameColumnWidth, double valueColumnWidth,
               Style style);

  // A heading per section row; a label and its value per other row.
  std::vector<AccessibleItem> accessibleItems() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintRow(QPainter& painter, std::size_t index, double top) const;
  // A cell laid out left to right, where it goes in the widget's direction.
  QRectF Visual(const QRectF& cell) const;
  QRectF NameCell(std::size_t index, double top) const;
  QRectF ValueCell(std::size_t index, double top) const;

  std::vector<ListRow> rows_;
  double nameColumnWidth_ = 0;
  Style style_;
};

}  // namespace tellora::tray::qt
