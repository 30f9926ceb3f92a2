// The message history window: a 48-pixel blue header with the tray's title and the
// "more" dots (which open the status menu), above a scrolling list of messages.
// Frameless, always on top, hidden instead of closed.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QPoint>
#include <QScrollArea>
#include <QSize>
#include <functional>

#include "tray/qt/header_views.h"
#include "tray/qt/hiding_window.h"
#include "tray/qt/history_rows.h"

namespace tellora::tray::qt {

struct HistoryFonts {
  QFont header;
  QFont text;
  QFont date;
};

class HistoryWindow : public HidingWindow {
 public:
  // `onMore` opens the status menu at a global position.
  HistoryWindow(QSize size, const HistoryFonts& fonts, std::function<void(QPoint)> onMore);

  void SetTitle(const QString& title);
  HeaderView* Header() const { return header_; }
  QScrollArea* Scroller() const { return scroller_; }
  HistoryRows* Rows() const { return rows_; }

 private:
  HeaderView* header_;
  QScrollArea* scroller_;
  HistoryRows* rows_;
};

}  // namespace tellora::tray::qt
