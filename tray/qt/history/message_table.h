// The history list: a vertically scrolling column of rows on white, as wide as the view,
// each row as high as its content. Rows are group headers, one-pixel separator lines,
// message items or, for an empty history, the no-messages placard. Every update clears
// the list and appends all rows again; rows cannot be selected. Clicks reach the row's own
// links and controls directly; mouseDownEvent routes a click given in window coordinates
// the same way, for callers that forward clicks themselves.
//
// Thread-safety: main thread only, like every widget; the reply callback runs on it.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <vector>

#include "tray/qt/history/history_types.h"

namespace tellora::tray::qt {

enum class RowKind { kSeparator, kHeader, kItem, kEmpty };

class MessageTable : public QScrollArea {
 public:
  // `frame` is the size of the area under the window's header; `onReply` receives every
  // reply sent from an item, with the message identifier.
  MessageTable(QSize frame, const HistoryStyle& style, ReplyCallback onReply,
               QWidget* parent = nullptr);

  void addMessage(const HistoryMessage& message);
  // A group header with a separator line below it, and one above it too when the text
  // begins with "Last" (the older group). `showSeparator` is accepted but not consulted.
  void addHeader(const QString& text, bool showSeparator);
  void noMessages(const QImage& image, const QFont& bigFont, const QFont& smallFont);
  void clear();
  // True when the item under the point handled the click.
  bool mouseDownEvent(const QPoint& windowPoint);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  RowKind rowKind(int row) const { return rows_.at(row).kind; }
  QWidget* rowWidget(int row) const { return rows_.at(row).widget; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Row {
    RowKind kind;
    QWidget* widget;
  };
  void Append(RowKind kind, QWidget* widget);

  HistoryStyle style_;
  ReplyCallback onReply_;
  QWidget* column_;
  QVBoxLayout* layout_;
  std::vector<Row> rows_;
};

}  // namespace tellora::tray::qt
