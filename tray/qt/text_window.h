// The text window: a caption in the title bar, a title and a text below it, both
// selectable, sized to its content (see text_window_size.h). Hidden instead of closed.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QLabel>
#include <QScrollArea>

#include "tray/qt/hiding_window.h"
#include "tray/qt/text_window_size.h"

namespace tellora::tray::qt {

class TextWindow : public HidingWindow {
 public:
  TextWindow(const QFont& titleFont, const QFont& textFont);

  // Fills, sizes, centres and shows the window; the size it chose.
  TextWindowSize Show(const QString& caption, const QString& title, const QString& text);

  QLabel* TitleLabel() const { return title_; }
  QLabel* TextLabel() const { return text_; }
  QScrollArea* Scroller() const { return scroller_; }

 private:
  QLabel* title_;
  QLabel* text_;
  QWidget* document_;
  QScrollArea* scroller_;
};

}  // namespace tellora::tray::qt
