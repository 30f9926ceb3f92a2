// The plain values a history list is built from: the fonts and colour shared by all rows,
// one message as the window bridge hands it over, and the callback a sent reply goes to.
//
// Thread-safety: plain values; no shared state.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace tellora::tray::qt {

struct HistoryStyle {
  QFont textFont;     // item text and group headers
  QFont linkFont;     // dates and links
  QFont replyFont;    // reply controls
  QColor titleColor;  // dates and links; separators use it opaque
};

struct HistoryMessage {
  QImage icon;
  QString text;
  qint64 date = 0;  // milliseconds since 1970 UTC
  bool replyOn = false;
  std::string messageID;
  QImage replyIcon;
  bool replySent = false;
  QString replyText;
  QStringList options;
  std::string messageType;  // the icon name; "warning" marks a warning
  QImage replyWarningIcon;
};

// Message identifier and reply text, both UTF-8.
using ReplyCallback = std::function<void(std::string id, std::string reply)>;

inline QColor separatorColor(const HistoryStyle& style) {
  return QColor(style.titleColor.red(), style.titleColor.green(), style.titleColor.blue());
}

}  // namespace tellora::tray::qt
