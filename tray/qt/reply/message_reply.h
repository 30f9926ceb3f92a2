// The reply controls of a message: a one-line field of at most 50 characters with a send
// button, or rows of option buttons, or both. Sending freezes the view in its sent state
// ("Reply Sent", the chosen option green, the others grey) and hands the text to the
// callback once; an empty text is not sent and its border turns red instead. Return in the
// field sends nothing: Tab leads on to the send button. Screen readers find the field as
// "Reply" (its placeholder and limit in its description) and hear "Reply Sent" when it
// appears.
//
// Thread-safety: main thread only, like every widget; the callback runs on it.
#pragma once

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tray/qt/reply/option_button.h"
#include "tray/qt/reply/option_rows.h"
#include "tray/qt/reply/reply_box.h"
#include "tray/qt/reply/send_button.h"

namespace tellora::tray::qt {

inline constexpr int kReplyMaxLength = 50;

class MessageReply : public QWidget {
 public:
  using Send = std::function<void(std::string reply)>;  // the reply in UTF-8

  // A fresh view: empty field, send button, no options.
  explicit MessageReply(Send send, QWidget* parent = nullptr);
  // A read-only view of a reply given earlier; an empty text shows "Reply Sent".
  static std::unique_ptr<MessageReply> initAsSent(const QString& reply, QWidget* parent = nullptr);

  void setReplyIcon(const QImage& image);
  // The reply font, for the field, the "Reply Sent" label and every option button. The box
  // around the field is 40 high, more when the font needs it.
  void setReplyFont(const QFont& font);
  // The text colour of the field and of every option button.
  void setColor(const QColor& color);
  // Fixes the view's width; without options also the field's (width - 40 - 15).
  void setWidth(int width);
  // One option button per text, in order. With `bothTypes` false (every caller's case)
  // the field is hidden and only the options can answer.
  MessageReply& addOptions(const QStringList& options, bool bothTypes);
  // The first control a keyboard user answers with: the first option, else the field.
  QWidget* firstControl() const;
  // Lays the option buttons out in rows no wider than the width given to setWidth.
  void arrangeOptionViews();

  // What the send button does: sends the field's text.
  void replyAction();
  // What a click on an option does: sends its text.
  void optionReply(OptionButton* button);
  // Freezes the view as sent with `reply`; there is no way back.
  void setSent(const QString& reply);
  // A click the enclosing list forwards, in window coordinates; true when handled.
  bool mouseDownEvent(const QPoint& windowPoint);

  QLineEdit* replyField() const { return field_; }
  SendButton* replyButton() const { return sendButton_; }
  QLabel* sentLabel() const { return sentLabel_; }
  ReplyBox* replyBlock() const { return box_; }
  const std::vector<OptionButton*>& options() const { return options_; }
  const OptionRows& optionRows() const { return rows_; }
  bool sent() const { return sent_; }

 private:
  struct AsSent {};
  MessageReply(AsSent, const QString& reply, QWidget* parent);
  void BuildBox();
  void ShowSentBox(const QString& reply);
  // Gives the trailing column the width "Reply Sent" needs in the current font.
  void FitSentColumn();
  void SetGaps(int afterOptions, int afterBox);

  Send send_;
  int width_ = 0;
  bool withOptions_ = false;
  bool sent_ = false;
  QFont font_;
  ReplyBox* box_ = nullptr;
  QLineEdit* field_ = nullptr;
  QWidget* trailing_ = nullptr;  // the box's second column
  SendButton* sendButton_ = nullptr;
  QLabel* sentLabel_ = nullptr;
  QWidget* optionsView_ = nullptr;
  QWidget* optionsGap_ = nullptr;
  QWidget* boxGap_ = nullptr;
  std::vector<OptionButton*> options_;
  OptionRows rows_;
};

}  // namespace tellora::tray::qt
