#include "tray/qt/popup/text_scroller.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "tray/qt/access/focus_ring.h"

namespace tellora::tray::qt {
namespace {

// The keyboard's focus ring, drawn over the text and its scroll bar just inside the area's
// edges, so that taking the focus moves nothing.
class FocusRingOverlay : public QWidget {
 public:
  explicit FocusRingOverlay(QWidget* area) : QWidget(area), area_(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PaintFocusRing(painter, *area_);
  }

 private:
  QWidget* area_;
};

}  // namespace

TextScroller::TextScroller(CollapsibleText* text, QWidget* parent)
    : QScrollArea(parent), text_(text) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll bar only while the height is limited: unlimited, the area is as tall as the text
  // it measured, and a bar that a rounding of the height could call up would take the width
  // the text was measured at (text wrapping at every character, as Japanese does, then needs
  // another line, and scrolls).
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  // As the text itself: the layout decides the width.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setWidget(text_);
  // The pop-up's own background shows through, as behind the bare text.
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  text_->setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  ring_ = new FocusRingOverlay(this);
}

void TextScroller::setHeightLimit(int height) {
  height = std::max(0, height);
  if (height == limit_) return;
  limit_ = height;
  setVerticalScrollBarPolicy(limit_ > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Only text that scrolls is worth a stop on the keyboard's way.
  if (limit_ > 0) {
    TakeKeyboardFocus(*this);
  } else {
    setFocusPolicy(Qt::NoFocus);
  }
  updateGeometry();
}

void TextScroller::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  ring_->setGeometry(rect());
  ring_->raise();
}

void TextScroller::focusInEvent(QFocusEvent* event) {
  QScrollArea::focusInEvent(event);
  ring_->update();
}

void TextScroller::focusOutEvent(QFocusEvent* event) {
  QScrollArea::focusOutEvent(event);
  ring_->update();
}

int TextScroller::textHeightForWidth(int width) const {
  return std::max(text_->minimumHeight(), text_->heightForWidth(width));
}

void TextScroller::scrollToTop() { verticalScrollBar()->setValue(0); }

int TextScroller::Limited(int height) const {
  return limit_ > 0 ? std::min(height, limit_) : height;
}

QSize TextScroller::sizeHint() const {
  const QSize text = text_->sizeHint();
  return {text.width(), Limited(std::max(text_->minimumHeight(), text.height()))};
}

QSize TextScroller::minimumSizeHint() const {
  const QSize text = text_->minimumSizeHint();
  return {text.width(), Limited(std::max(text_->minimumHeight(), text.height()))};
}

int TextScroller::heightForWidth(int width) const { return Limited(textHeightForWidth(width)); }

}  // namespace tellora::tray::qt
