// The message pop-up window at the top right of the screen. It hosts the message view and
// the warning view, both built once at start, shows one of them at a time and fits its
// height to what the shown view needs (a text expanded, reply controls opened), but never
// past the screen's available area less 10 pixels above and below: an expanded text too long
// for that scrolls.
//
// The window system's close command reports a read without a known message; the views' own
// closing (the cross, a chosen warning option) reports through the views. Escape is the
// keyboard's cross: on a message it reports the read of that message, as the cross does; a
// warning, which has no cross, it closes as the close command does.
//
// The pop-up appears without taking the keyboard focus from whatever the user is typing in;
// it takes the focus when clicked. Screen readers see it as an alert named by the title and
// described by the text, and announce it as it appears.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "tray/qt/hiding_window.h"
#include "tray/qt/popup/message_view.h"
#include "tray/qt/popup/notification_view.h"
#include "tray/qt/popup/popup_style.h"

namespace tellora::tray::qt {

// What the user did in the pop-up; identifiers and texts are UTF-8.
struct MessageWindowEvents {
  std::function<void(std::optional<std::string> id)> read;       // closed (cross or close command)
  std::function<void(std::string id, std::string reply)> reply;  // reply to a message
  std::function<void(std::string id, std::string reply)> warningReply;  // warning option
};

struct PopupContent {
  QImage icon;
  QString title;
  QString text;
  bool requireReply = false;
  std::string messageID;
  QStringList options;
  QImage replyIcon;
};

class MessageWindow : public HidingWindow {
 public:
  // `style.width` is the pop-up's width; `placeholder` is the image the views start with.
  MessageWindow(const PopupStyle& style, const QImage& placeholder, MessageWindowEvents events);

  // A message: the cross reports the read; a reply leaves the pop-up open, shown as sent.
  void ShowMessage(const PopupContent& content);
  // A warning: no cross; choosing an option sends it and closes the pop-up.
  void ShowNotification(const PopupContent& content);

  MessageView* messageView() const { return messageView_; }
  NotificationView* notificationView() const { return notificationView_; }
  PopupView* shownView() const { return shown_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowView(PopupView* view);
  // Takes the shown view's height and goes back to the top right of the screen.
  void Fit();
  void ReportUnknownRead();

  int width_;
  MessageWindowEvents events_;
  MessageView* messageView_ = nullptr;
  NotificationView* notificationView_ = nullptr;
  PopupView* shown_ = nullptr;
};

}  // namespace tellora::tray::qt
