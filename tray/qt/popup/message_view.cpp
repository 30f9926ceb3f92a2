/*
 * Adds a close cross and a reply flow to the shared pop-up layout. setReplyOn stores the icon and
 * options and shows the link; replyShowAction builds the controls from those stored values;
 * setReplyOff takes them away again. Each of these steps ends by asking for a new layout, as the
 * height may have changed. Clicks arrive either through the widgets' own signals and actions or
 * through mouseDownEvent, and both lead to the same action methods.
 */
#include "tray/qt/popup/message_view.h"

#include <QCoreApplication>

namespace tellora::tray::qt {

MessageView::MessageView(QWidget* window, const PopupStyle& style, PopupCallbacks callbacks,
                         QWidget* parent)
    : PopupView(window, style, std::move(callbacks),
                Layout{.topPadding = 15, .titleGap = 10, .textGap = 1, .allowance = 0}, parent) {
  closeButton_ = new CloseButton;
  QObject::connect(closeButton_, &QAbstractButton::clicked, this, [this] { closeAction(); });
  placeTopRight(closeButton_);
  if (window == nullptr) {
    closeButton_->hide();
    separator_ = new SeparatorView;
    stack()->addWidget(separator_);
  }
}

void MessageView::setReplyOn(const QImage& replyIcon, const QStringList& options) {
  replyIcon_ = replyIcon;
  withOptions_ = !options.isEmpty();
  // An empty list leaves the old options in place; withOptions_ keeps them from being used.
  if (withOptions_) optionsList_ = options;
  // The link is created and put in the grid once; later requests just show it again.
  if (replyShow_ == nullptr) {
    replyShow_ = new LinkField(kPopupLinkColor);
    replyShow_->setFont(style().replyFont);
    replyShow_->setText(QCoreApplication::translate("Popup", "Reply"));
    replyShow_->SetAction([this] { replyShowAction(); });
    grid()->addWidget(replyShow_, kReplyRow, 1, Qt::AlignLeft | Qt::AlignTop);
    setTextGap(kReplyLinkTextGap);
    setBottomGap(kReplyBottomGap);
  } else if (replyShow_->isHidden()) {
    replyShow_->show();
  }
  notifyRelayout();
}

void MessageView::replyShowAction() {
  // Opened from the keyboard, the focus goes on to the first way to answer, not back to
  // the start of the window.
  const bool fromKeyboard = replyShow_ != nullptr && replyShow_->hasFocus();
  if (replyField_ != nullptr) {
    stack()->removeWidget(replyField_);
    // Deletion waits for the event loop, so controls whose own code is still running are not
    // destroyed under it.
    replyField_->deleteLater();
  }
  // The identifier is taken now: the view may show another message by the time of sending.
  replyField_ = new MessageReply([this, id = messageID_](std::string reply) {
    if (callbacks().reply) callbacks().reply(id, std::move(reply));
    notifyRelayout();  // the sent state changes the controls' height
  });
  replyField_->setReplyIcon(replyIcon_);
  if (withOptions_) replyField_->addOptions(optionsList_, false);
  replyField_->setReplyFont(style().replyFont);
  const int width = style().width - kReplyControlsInset;
  if (width > 0) replyField_->setWidth(width);
  stack()->insertWidget(1, replyField_, 0, Qt::AlignHCenter);  // right below the grid
  // The controls now end the view, so the gap kept below the link goes; setReplyOff restores it.
  setBottomGap(0);
  replyField_->show();
  if (withOptions_) replyField_->arrangeOptionViews();
  // A hidden widget loses the focus, which is why fromKeyboard was read at the start.
  if (replyShow_ != nullptr) replyShow_->hide();
  notifyRelayout();
  if (fromKeyboard) replyField_->firstControl()->setFocus(Qt::TabFocusReason);
}

void MessageView::setReplyOff() {
  if (replyField_ != nullptr) {
    stack()->removeWidget(replyField_);
    replyField_->hide();
    replyField_->deleteLater();
    // Cleared because the deletion comes later: replyControls() must report none from now on, and
    // a second setReplyOff must not remove the controls again.
    replyField_ = nullptr;
    setBottomGap(kReplyBottomGap);
  }
  if (replyShow_ != nullptr) replyShow_->hide();
  notifyRelayout();
}

void MessageView::close() {
  if (popupWindow() == nullptr) return;
  // Reported before the window is told to close, so the read carries this message's identifier.
  if (callbacks().read) callbacks().read(messageID_);
  popupWindow()->close();
}

void MessageView::closeAction() {
  close();
  // Runs even without a window, when close() returns at once, so the reply controls go in either
  // case.
  setReplyOff();
}

bool MessageView::mouseDownEvent(const QPoint& windowPoint) {
  if (hits(moreLink(), windowPoint)) {
    moreAction();
    return true;
  }
  if (hits(closeButton_, windowPoint)) {
    closeAction();
    return true;
  }
  if (hits(replyShow_, windowPoint)) {
    replyShowAction();
    return true;
  }
  return false;
}

}  // namespace tellora::tray::qt
