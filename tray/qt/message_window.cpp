#include "tray/qt/message_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "tray/qt/access/accessible.h"
#include "tray/qt/access/reading_order.h"
#include "tray/qt/placement.h"

namespace tellora::tray::qt {

MessageWindow::MessageWindow(const PopupStyle& style, const QImage& placeholder,
                             MessageWindowEvents events)
    : HidingWindow(WindowKind::kPanel), width_(style.width), events_(std::move(events)) {
  setObjectName(QStringLiteral("messageWindow"));
  // Without a compositor there is no shadow: a thin border sets the pop-up apart.
  setStyleSheet(QStringLiteral("#messageWindow { background: white; border: 1px solid #c8c8c8; }"));
  setAttribute(Qt::WA_StyledBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  SetAccessibleRole(*this, QAccessible::AlertMessage);
  // A click anywhere in the pop-up gives it the focus, so that the reply field takes what
  // the user types next even where no window manager moves the focus on a click.
  qApp->installEventFilter(this);

  PopupCallbacks callbacks{
      .read =
          [this](std::string id) {
            if (events_.read) events_.read(std::move(id));
          },
      .reply =
          [this](std::string id, std::string text) {
            if (events_.reply) events_.reply(std::move(id), std::move(text));
          },
      .warningReply =
          [this](std::string id, std::string text) {
            if (events_.warningReply) events_.warningReply(std::move(id), std::move(text));
          },
      .relayout = [this] { Fit(); },
  };
  messageView_ = new MessageView(this, style, callbacks, this);
  notificationView_ = new NotificationView(this, style, callbacks, this);
  for (PopupView* view :
       {static_cast<PopupView*>(messageView_), static_cast<PopupView*>(notificationView_)}) {
    view->setIcon(placeholder);
    view->setTitle(QStringLiteral("Title"));
    view->setText(QStringLiteral("Text"));
    view->hide();
  }
}

void MessageWindow::ShowMessage(const PopupContent& content) {
  MessageView* view = messageView_;
  view->setIcon(content.icon);
  view->iconView()->setAccessibleName(QCoreApplication::translate("Popup", "Message"));
  view->setText(content.text);
  view->setTitle(content.title);
  view->setMessageID(content.messageID);
  // Controls opened for an earlier message do not carry over to this one.
  view->setReplyOff();
  if (content.requireReply) view->setReplyOn(content.replyIcon, content.options);
  ShowView(view);
}

void MessageWindow::ShowNotification(const PopupContent& content) {
  NotificationView* view = notificationView_;
  view->setIcon(content.icon);
  view->iconView()->setAccessibleName(QCoreApplication::translate("Popup", "Warning"));
  view->setText(content.text);
  view->setTitle(content.title);
  // Options of an earlier warning must not answer this one.
  view->setReplyOff();
  if (content.requireReply) view->setReplyOn(content.messageID, content.replyIcon, content.options);
  ShowView(view);
}

void MessageWindow::ShowView(PopupView* view) {
  if (shown_ != nullptr && shown_ != view) shown_->hide();
  shown_ = view;
  setAccessibleName(view->titleField()->text());
  setAccessibleDescription(view->text());
  view->move(0, 0);
  view->show();
  Fit();
  ShowInFrontWithoutFocus();
  // Laid out and shown: the first control of this message, not of an earlier one, takes
  // the focus when the user comes to the pop-up.
  PrepareFirstFocus(*this);
}

bool MessageWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && !isActiveWindow()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) activateWindow();
  }
  return HidingWindow::eventFilter(watched, event);
}

void MessageWindow::Fit() {
  if (shown_ == nullptr) return;
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QSize size = shown_->fittingSize(PopupMaxHeight(available));
  if (size.height() <= 0) size.setHeight(shown_->sizeHint().height());
  const int width = width_ > 0 ? width_ : size.width();
  shown_->resize(width, size.height());
  setFixedSize(width, size.height());
  move(PopupOrigin(available, width));
}

void MessageWindow::ReportUnknownRead() {
  if (events_.read) events_.read(std::nullopt);
}

void MessageWindow::closeEvent(QCloseEvent* event) {
  // The views close the window themselves after reporting; only the window system's
  // close command comes in spontaneously.
  if (event->spontaneous()) ReportUnknownRead();
  HidingWindow::closeEvent(event);
}

void MessageWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (shown_ == messageView_) {
      messageView_->closeAction();  // read, as by the cross
    } else {
      ReportUnknownRead();
      hide();
    }
    return;
  }
  HidingWindow::keyPressEvent(event);
}

}  // namespace tellora::tray::qt
