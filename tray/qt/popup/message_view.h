// The message pop-up's content: icon, title, the text's first line with "more", a close
// cross and, when the message asks for one, a "Reply" link that opens the reply controls
// below the grid. The cross reports the message as read and closes the pop-up window; a
// reply sent from the controls leaves the window open, showing the reply as sent. Without
// a window the cross is hidden and a black line closes the view at the bottom.
//
// Thread-safety: main thread only, like every widget; the callbacks run on it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <string>

#include "tray/qt/popup/close_button.h"
#include "tray/qt/popup/popup_style.h"
#include "tray/qt/popup/popup_view.h"
#include "tray/qt/popup/separator_view.h"
#include "tray/qt/reply/link_field.h"
#include "tray/qt/reply/message_reply.h"

namespace tellora::tray::qt {

class MessageView : public PopupView {
 public:
  // `window` (may be null) is the pop-up window the view closes.
  MessageView(QWidget* window, const PopupStyle& style, PopupCallbacks callbacks,
              QWidget* parent = nullptr);

  void setMessageID(const std::string& id) { messageID_ = id; }
  // Shows the "Reply" link; the controls it opens offer `options` when there are any,
  // else the quick-reply field with `replyIcon` on its send button.
  void setReplyOn(const QImage& replyIcon, const QStringList& options);
  // Removes the reply controls and hides the "Reply" link.
  void setReplyOff();
  // Opens fresh reply controls below the grid and hides the "Reply" link.
  void replyShowAction();
  // Reports the message as read and closes the pop-up window; nothing without a window.
  // (It closes the window, not this view.)
  void close();
  // What the cross does: close, then setReplyOff.
  void closeAction();
  // A click in window coordinates: "more", the cross or "Reply"; true when one took it.
  bool mouseDownEvent(const QPoint& windowPoint);

  const std::string& messageID() const { return messageID_; }
  CloseButton* closeButton() const { return closeButton_; }
  LinkField* replyLink() const { return replyShow_; }          // null until a reply request
  MessageReply* replyControls() const { return replyField_; }  // null while none is open
  SeparatorView* separator() const { return separator_; }      // only without a window

 private:
  static constexpr int kReplyLinkTextGap = 10;
  static constexpr int kReplyControlsInset = 30;

  std::string messageID_;
  bool withOptions_ = false;
  QStringList optionsList_;
  QImage replyIcon_;
  CloseButton* closeButton_ = nullptr;
  LinkField* replyShow_ = nullptr;
  MessageReply* replyField_ = nullptr;
  SeparatorView* separator_ = nullptr;
};

}  // namespace tellora::tray::qt
