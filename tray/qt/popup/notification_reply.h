// The warning pop-up's option area: rows of option buttons laid out by the shared row rule.
// Choosing an option freezes and hides every button, hands the identifier and the option's
// text to the send callback once, and closes the pop-up window; an empty option is not sent
// and its border turns red instead. initAsSent builds instead the read-only row the history
// window shows for a reply given earlier: the reply icon, then the sent text in grey, which
// wraps between words when the row is too narrow for one line and is never broken inside a
// word (too narrow for its longest word, it is cut short with "…", whole in its tooltip).
//
// Thread-safety: main thread only, like every widget; the callback runs on it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tray/qt/reply/option_button.h"
#include "tray/qt/reply/option_rows.h"

namespace tellora::tray::qt {

class NotificationReply : public QWidget {
 public:
  // The message identifier and the chosen option, both UTF-8.
  using Send = std::function<void(std::string id, std::string reply)>;

  // An empty option area for the pop-up; `window` (may be null) is closed after a reply.
  NotificationReply(QWidget* window, Send send, QWidget* parent = nullptr);
  // A finished, read-only row: `icon`, then `reply` in a grey word-wrapping label.
  static std::unique_ptr<NotificationReply> initAsSent(const QString& reply, const QImage& icon,
                                                       QWidget* parent = nullptr);

  void setMessageID(const std::string& id) { messageID_ = id; }
  // One option button per text, in order; `bothTypes` is accepted for symmetry with the
  // message reply and ignored: this area only ever has options.
  NotificationReply& addOptions(const QStringList& options, bool bothTypes);
  // The option font, applied to every button.
  void setReplyFont(const QFont& font);
  // The idle text and border colour of every button.
  void setColor(const QColor& color);
  // Fixes the view's width, which is also the row limit of the option rows.
  void setWidth(int width);
  // Lays the buttons out in rows no wider than the width given to setWidth.
  void arrangeOptionViews();
  // Only in a row built as sent: the width that shows the icon and the whole text on one
  // line.
  int sentRowWidth() const;
  // Only in a row built as sent: fixes the row's width and fits the text into what is left
  // beside the icon.
  void setSentWidth(int width);

  // What a click on an option does.
  void optionReply(OptionButton* button);
  // Freezes the area after a reply: every button is hidden and inert for good.
  void setSent(const QString& reply);
  // A click forwarded in window coordinates; true when an enabled button took it.
  bool mouseDownEvent(const QPoint& windowPoint);

  const std::string& messageID() const { return messageID_; }
  const std::vector<OptionButton*>& options() const { return options_; }
  const OptionRows& optionRows() const { return rows_; }
  bool sent() const { return sent_; }
  int replyWidth() const { return width_; }
  // Only in a row built as sent.
  QLabel* sentLabel() const { return sentLabel_; }
  QLabel* iconView() const { return iconView_; }

 private:
  struct AsSent {};
  NotificationReply(AsSent, const QString& reply, const QImage& icon, QWidget* parent);

  QWidget* window_ = nullptr;
  Send send_;
  std::string messageID_;
  int width_ = 0;
  bool withOptions_ = false;
  bool sent_ = false;
  QFont font_;
  QWidget* optionsView_ = nullptr;
  std::vector<OptionButton*> options_;
  OptionRows rows_;
  QLabel* iconView_ = nullptr;
  QLabel* sentLabel_ = nullptr;
  QString sentText_;
};

}  // namespace tellora::tray::qt
