// One message of the history list: its icon, the first line of its text with a
// "Show More"/"Show Less" link, the date (or time of day, for today) and, when the message
// asks for a reply, either a "Reply Now" link that opens the reply controls below or the
// reply already sent. A reply sent from here goes to the reply callback with the message
// identifier. The text column follows the item's width: the first line is truncated to it,
// and "Show More" is grey and inert when the whole text fits on that line.
//
// Screen readers see the item as a list item named by its date, its first line and its
// state: "unread", "read" or "replied: " with the answer.
//
// Thread-safety: main thread only, like every widget; the callback runs on it.
#pragma once

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "tray/qt/history/elided_label.h"
#include "tray/qt/history/history_types.h"
#include "tray/qt/popup/notification_reply.h"
#include "tray/qt/reply/link_field.h"
#include "tray/qt/reply/message_reply.h"

namespace tellora::tray::qt {

class MessageTableItem : public QWidget {
 public:
  static constexpr int kLeading = 20;     // left of the icon column
  static constexpr int kIconColumn = 35;  // the icon cell is 35 by 50, the icon 28 by 28
  static constexpr int kIconGap = 10;     // between icon column and text
  static constexpr int kTrailing = 20;    // right of the date column

  MessageTableItem(const HistoryMessage& message, const HistoryStyle& style, ReplyCallback onReply,
                   QWidget* parent = nullptr);

  // Toggles between the first line and the whole text.
  void moreAction();
  // Opens the reply controls below the text and hides "Reply Now".
  void replyShowAction();
  // A click in window coordinates: "Show More" (when enabled), then "Reply Now", then the
  // open reply controls. True when something handled it.
  bool mouseDownEvent(const QPoint& windowPoint);

  bool collapsed() const { return collapsed_; }
  int dateFieldWidth() const { return dateFieldWidth_; }
  // The width left for the text once icon, date column and paddings are taken.
  int textColumnWidth() const;
  // What a screen reader reads for the item.
  static QString AccessibleName(const QString& date, const QString& firstLine,
                                const HistoryMessage& message);

  QLabel* iconView() const { return icon_; }
  ElidedLabel* textField() const { return text_; }
  QLabel* dateField() const { return date_; }
  QWidget* linkFields() const { return links_; }
  LinkField* moreField() const { return more_; }
  LinkField* replyShow() const { return replyShow_; }       // null unless offered
  MessageReply* replyField() const { return replyField_; }  // null without one
  NotificationReply* notificationReplyField() const { return warningReply_; }  // idem

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildText(const HistoryMessage& message, const HistoryStyle& style);
  void BuildReply(const HistoryMessage& message, const HistoryStyle& style, ReplyCallback onReply);
  LinkField* MakeLink(const QString& text, const HistoryStyle& style);
  void AddReplyRow(QWidget* reply);
  void UpdateColumns();
  void UpdateMoreField(bool fits);

  QString fullText_;
  QString firstLine_;
  bool collapsed_ = true;
  bool warning_ = false;
  bool replyOn_ = false;
  bool replySent_ = false;
  bool withOptions_ = false;
  bool replyOpen_ = false;
  int dateFieldWidth_ = 0;
  int moreFieldWidth_ = 0;
  int replyFieldWidth_ = 0;
  int laidOutWidth_ = -1;
  QFont textFont_;

  QGridLayout* textView_ = nullptr;
  QHBoxLayout* linkRow_ = nullptr;
  QLabel* icon_ = nullptr;
  ElidedLabel* text_ = nullptr;
  QLabel* date_ = nullptr;
  QWidget* links_ = nullptr;
  LinkField* more_ = nullptr;
  LinkField* replyShow_ = nullptr;
  MessageReply* replyField_ = nullptr;
  NotificationReply* warningReply_ = nullptr;
};

}  // namespace tellora::tray::qt
