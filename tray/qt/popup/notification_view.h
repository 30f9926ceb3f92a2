// The warning pop-up's content: icon, title, the time of day, the text's first line with
// "more" and, when the warning asks for a reply, rows of option buttons below the text.
// Choosing an option sends it and closes the pop-up window. There is no close cross.
//
// Thread-safety: main thread only, like every widget; the callbacks run on it.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QStringList>
#include <string>

#include "tray/qt/popup/notification_reply.h"
#include "tray/qt/popup/popup_style.h"
#include "tray/qt/popup/popup_view.h"

namespace tellora::tray::qt {

class NotificationView : public PopupView {
 public:
  // `window` (may be null) is the pop-up window closed after a reply.
  NotificationView(QWidget* window, const PopupStyle& style, PopupCallbacks callbacks,
                   QWidget* parent = nullptr);

  // As the base, and also shows the current time: each warning shows when it arrived.
  void setText(const QString& text) override;
  // Replaces any earlier option area with one for `id` offering `options`.
  void setReplyOn(const std::string& id, const QImage& replyIcon, const QStringList& options);
  // Removes the option area and forgets the identifier.
  void setReplyOff();
  // Closes the pop-up window, when there is one; reports nothing.
  // (It closes the window, not this view.)
  void close();
  void closeAction();
  // A click in window coordinates: only "more" is routed; true when it took it.
  bool mouseDownEvent(const QPoint& windowPoint);

  const std::string& messageID() const { return messageID_; }
  QLabel* timeField() const { return dateField_; }
  NotificationReply* optionArea() const { return replyField_; }  // null while none

 private:
  void showTime();

  std::string messageID_;
  bool withOptions_ = false;
  QStringList optionsList_;
  QImage replyIcon_;
  QLabel* dateField_ = nullptr;
  NotificationReply* replyField_ = nullptr;
};

}  // namespace tellora::tray::qt
