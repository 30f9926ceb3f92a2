// Shared set-up of the history widget tests: a shown list with fixed fonts that records
// every reply it hands on.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "tray/qt/history/message_table.h"
#include "tray/qt/history/message_table_item.h"

namespace tellora::tray::qt::testing_support {

inline QFont PixelFont(int pixels) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  return font;
}

inline HistoryStyle Style() {
  return HistoryStyle{PixelFont(13), PixelFont(11), PixelFont(12), QColor(20, 90, 160, 128)};
}

inline QImage Icon(int size = 64) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  return image;
}

inline HistoryMessage Message(const QString& text) {
  HistoryMessage message;
  message.icon = Icon();
  message.text = text;
  message.date = QDateTime::currentMSecsSinceEpoch();
  message.messageID = "m-1";
  message.replyIcon = Icon(22);
  message.messageType = "message";
  message.replyWarningIcon = Icon(16);
  return message;
}

// Lets pending layout requests run until the geometry is stable.
inline void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
  }
}

inline QPoint CentreInWindow(const QWidget* widget) {
  return widget->mapTo(widget->window(), widget->rect().center());
}

// The x coordinate just past a widget's right edge, in `ancestor`'s coordinates.
inline int RightEdgeIn(const QWidget* widget, const QWidget* ancestor) {
  return widget->mapTo(ancestor, QPoint(widget->width(), 0)).x();
}

struct ShownTable {
  std::vector<std::pair<std::string, std::string>> replies;
  MessageTable table;

  explicit ShownTable(int width = 360)
      : table(QSize(width, 520), Style(), [this](std::string id, std::string reply) {
          replies.emplace_back(std::move(id), std::move(reply));
        }) {}

  MessageTableItem* Add(const HistoryMessage& message) {
    table.addMessage(message);
    if (!table.isVisible()) table.show();
    Settle();
    return dynamic_cast<MessageTableItem*>(table.rowWidget(table.rowCount() - 1));
  }
};

}  // namespace tellora::tray::qt::testing_support
