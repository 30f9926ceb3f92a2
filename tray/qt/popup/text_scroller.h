// The pop-up's message text in a frameless, see-through scroll area. It measures as the text
// it holds (its height for a width is the text's), so the pop-up lays it out as it would the
// bare text. Given a height limit that the text exceeds, it keeps to the limit and the text
// scrolls: with the scroll bar, the mouse wheel and, reached with Tab, the keyboard (it draws
// the focus ring then).
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QScrollArea>

#include "tray/qt/popup/collapsible_text.h"

namespace tellora::tray::qt {

class TextScroller : public QScrollArea {
 public:
  // Takes `text` as its content.
  explicit TextScroller(CollapsibleText* text, QWidget* parent = nullptr);

  // At most `height` pixels high; 0 lifts the limit.
  void setHeightLimit(int height);
  int heightLimit() const { return limit_; }
  // The text's whole height at `width`, whatever the limit.
  int textHeightForWidth(int width) const;
  void scrollToTop();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int Limited(int height) const;

  CollapsibleText* text_;
  QWidget* ring_;
  int limit_ = 0;
};

}  // namespace tellora::tray::qt
