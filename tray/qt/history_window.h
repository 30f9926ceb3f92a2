// The message history window: a blue header with the close cross, the tray's title and the
// "more" dots (which open the status menu), above the scrolling list of messages. The header
// is 48 pixels high, more when a larger desktop text size needs it (the list gives way).
// Frameless, always on top, hidden instead of closed.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>
#include <functional>

#include "tray/qt/header_views.h"
#include "tray/qt/hiding_window.h"
#include "tray/qt/history/history_types.h"
#include "tray/qt/history/message_table.h"

namespace tellora::tray::qt {

class HistoryWindow : public HidingWindow {
 public:
  // `onMore` opens the status menu at a global position; `onReply` receives the replies
  // sent from the list.
  HistoryWindow(QSize size, const QFont& headerFont, const HistoryStyle& style,
                ReplyCallback onReply, std::function<void(QPoint)> onMore);

  void SetTitle(const QString& title);
  HeaderView* Header() const { return header_; }
  MessageTable* Table() const { return table_; }

 private:
  HeaderView* header_;
  MessageTable* table_;
};

}  // namespace tellora::tray::qt
