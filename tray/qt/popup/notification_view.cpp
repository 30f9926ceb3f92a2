/*
 * Extends the shared pop-up view into the warning pop-up, adding a time label at the top right and
 * an area of option buttons in the reply row. A new text also renews the time. Each reply request
 * replaces the option area, whose choice travels through a lambda to the warningReply callback;
 * closing or switching replies off removes the area again.
 */
#include "tray/qt/popup/notification_view.h"

#include <QLocale>
#include <QPalette>
#include <QTime>
#include <algorithm>

#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

constexpr int kOptionsTextGap = 10;
constexpr int kOptionsBottomGap = 10;
constexpr int kOptionsInset = 30;

}  // namespace

// The allowance of 5 makes a single line that fits, but ends within 5 pixels of its column's edge,
// still offer the "more" link.
NotificationView::NotificationView(QWidget* window, const PopupStyle& style,
                                   PopupCallbacks callbacks, QWidget* parent)
    : PopupView(window, style, std::move(callbacks),
                Layout{.topPadding = 10, .titleGap = 5, .textGap = 0, .allowance = 5}, parent) {
  dateField_ = new QLabel;
  dateField_->setTextFormat(Qt::PlainText);
  dateField_->setTextInteractionFlags(Qt::NoTextInteraction);
  dateField_->setFont(style.textFont);
  SetTextColor(dateField_, style.titleColor);
  placeTopRight(dateField_);
  showTime();
}

// Shows the moment of the call in the system locale's short format; it does not tick on.
void NotificationView::showTime() {
  dateField_->setText(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void NotificationView::setText(const QString& text) {
  showTime();
  PopupView::setText(text);
}

void NotificationView::setReplyOn(const std::string& id, const QImage& replyIcon,
                                  const QStringList& options) {
  replyIcon_ = replyIcon;
  messageID_ = id;
  withOptions_ = !options.isEmpty();
  // An empty list leaves the previous options here, so withOptions_ is what tells whether the
  // current request has any.
  if (withOptions_) optionsList_ = options;
  setTextGap(kOptionsTextGap);
  if (replyField_ != nullptr) {
    grid()->removeWidget(replyField_);
    // Deferred, because this may run from inside the old area's own send callback, whose
    // optionReply still has to finish.
    replyField_->deleteLater();
  }
  replyField_ =
      new NotificationReply(popupWindow(), [this](std::string messageID, std::string text) {
        // Looked up when the reply is made. With no callback set the reply is dropped, yet the
        // area still freezes and closes the window.
        if (callbacks().warningReply)
          callbacks().warningReply(std::move(messageID), std::move(text));
      });
  replyField_->setMessageID(id);
  replyField_->setReplyFont(style().replyFont);
  if (withOptions_) replyField_->addOptions(options, false);
  // The option rows are no wider than width - 30 and never wider than the row they sit
  // in, so that many options wrap instead of pushing the view's columns aside.
  const int width = std::min(style().width - kOptionsInset, replyCellWidth());
  // For a view 400 wide the cap is 370, and a reply cell of 290 would lower it to 290. A result of
  // 0 or less is not applied.
  if (width > 0) replyField_->setWidth(width);
  // The area starts beside the icon and spans the text and right-hand columns. It was created
  // without a parent, so it must join the grid before show(), or it would open as a window of its
  // own.
  grid()->addWidget(replyField_, kReplyRow, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  setBottomGap(kOptionsBottomGap);
  replyField_->show();
  if (withOptions_) replyField_->arrangeOptionViews();
  notifyRelayout();
}

void NotificationView::setReplyOff() {
  if (replyField_ != nullptr) {
    grid()->removeWidget(replyField_);
    // Hidden at once, since deleteLater leaves it alive until the event loop runs again.
    replyField_->hide();
    replyField_->deleteLater();
    replyField_ = nullptr;
    setBottomGap(kReplyBottomGap);
  }
  messageID_.clear();
  notifyRelayout();
}

void NotificationView::close() {
  if (popupWindow() != nullptr) popupWindow()->close();
}

void NotificationView::closeAction() {
  close();
  setReplyOff();
}

bool NotificationView::mouseDownEvent(const QPoint& windowPoint) {
  if (!hits(moreLink(), windowPoint)) return false;
  moreAction();
  return true;
}

}  // namespace tellora::tray::qt
