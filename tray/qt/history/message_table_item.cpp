/*
 * Builds one history row: icon, text, date, a link that expands the text and, where the message
 * takes replies, the way to answer or the reply already sent. The constructor makes the parts, and
 * UpdateColumns fits them to the width whenever it changes. The text starts as the first line, and
 * moreAction swaps it with the full text; replyShowAction puts the hidden reply field into the
 * grid. The links call these two methods directly, while mouseDownEvent reaches them from a click
 * in window coordinates.
 */
#include "tray/qt/history/message_table_item.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QTime>
#include <algorithm>

#include "tray/qt/access/accessible.h"
#include "tray/qt/history/date_text.h"
#include "tray/qt/popup/first_line.h"
#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"
#include "tray/qt/screen_images.h"

namespace tellora::tray::qt {
namespace {

constexpr int kIconSize = 28;
constexpr int kIconHeight = 50;
constexpr int kTextTop = 10;
constexpr int kLinkBottom = 10;
constexpr int kDateAllowance = 5;
constexpr int kLinkSpacing = 15;
constexpr int kRowSpacing = 4;
constexpr int kLinkAllowance = 40;  // room around "Show More" and a sent warning reply
// Translated at each call, so the text follows the translator installed at that moment rather than
// the one present at start-up.
QString ShowMoreText() { return QCoreApplication::translate("History", "Show More"); }
QString ShowLessText() { return QCoreApplication::translate("History", "Show Less"); }

// The date column fits the sample date; a short time can be wider ("12:58 PM"), so it
// is measured too rather than clipped.
int DateColumnWidth(const QFont& font) {
  const QFontMetrics metrics(font);
  const QLocale locale;
  const int date = metrics.horizontalAdvance(sampleDateString(locale));
  // 12:58 has a two-digit hour on a twelve-hour clock too, whereas 21:05 would become "9:05 PM"
  // and measure too narrow.
  const int time = metrics.horizontalAdvance(locale.toString(QTime(12, 58), QLocale::ShortFormat));
  return std::max(date, time) + kDateAllowance;
}

// A message the user has neither read nor answered (no reply code of theirs, as when it was
// held back from a presentation) stands out in bold, as unread mail does.
bool IsUnread(const HistoryMessage& message) { return message.replyText.isEmpty(); }

// The result is kept in textFont_, which both the label and the width check in UpdateColumns use;
// measuring with the plain font would underrate a bold line.
QFont TextFontFor(const HistoryMessage& message, const HistoryStyle& style) {
  QFont font = style.textFont;
  if (IsUnread(message)) font.setWeight(QFont::Bold);
  return font;
}

}  // namespace

MessageTableItem::MessageTableItem(const HistoryMessage& message, const HistoryStyle& style,
                                   ReplyCallback onReply, QWidget* parent)
    : QWidget(parent),
      fullText_(message.text),
      firstLine_(firstLine(message.text)),
      warning_(message.messageType == "warning"),
      replyOn_(message.replyOn),
      replySent_(message.replySent),
      dateFieldWidth_(DateColumnWidth(style.linkFont)),
      textFont_(TextFontFor(message, style)) {
  // The list decides the width; nothing inside may widen the row.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* outer = new QHBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetNoConstraint);
  outer->setContentsMargins(kLeading, 0, kTrailing, 0);
  outer->setSpacing(kIconGap);

  icon_ = new QLabel;
  icon_->setFixedSize(kIconColumn, kIconHeight);
  icon_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  icon_->setAccessibleName(warning_ ? QCoreApplication::translate("History", "Warning")
                                    : QCoreApplication::translate("History", "Message"));
  // Without an image the label still fills its fixed column, so the texts of all rows start at the
  // same place.
  if (!message.icon.isNull()) {
    icon_->setPixmap(
        QPixmap::fromImage(ScaledForScreen(message.icon, QSize(kIconSize, kIconSize))));
  }
  outer->addWidget(icon_, 0, Qt::AlignTop);

  // Grid of two columns, text and date: row 0 holds both, row 1 the links under the text, and row
  // 2, once AddReplyRow fills it, the reply across both.
  textView_ = new QGridLayout;
  textView_->setContentsMargins(0, kTextTop, 0, 0);
  textView_->setHorizontalSpacing(0);
  textView_->setVerticalSpacing(kRowSpacing);
  textView_->setColumnStretch(0, 1);
  textView_->setColumnMinimumWidth(1, dateFieldWidth_);
  outer->addLayout(textView_, 1);

  // BuildText must run first: it creates linkRow_, to which BuildReply adds, and date_, whose text
  // goes into the accessible name.
  BuildText(message, style);
  BuildReply(message, style, std::move(onReply));
  SetAccessibleRole(*this, QAccessible::ListItem);
  setAccessibleName(AccessibleName(date_->text(), firstLine_, message));
  linkRow_->addStretch(1);
  if (warningReply_ != nullptr) linkRow_->addWidget(warningReply_, 0, Qt::AlignVCenter);
}

QString MessageTableItem::AccessibleName(const QString& date, const QString& firstLine,
                                         const HistoryMessage& message) {
  QString state;
  if (message.replyOn && message.replySent) {
    state = message.replyText.isEmpty()
                ? QCoreApplication::translate("History", "replied")
                : QCoreApplication::translate("History", "replied: %1").arg(message.replyText);
  } else {
    state = IsUnread(message) ? QCoreApplication::translate("History", "unread")
                              : QCoreApplication::translate("History", "read");
  }
  // The three values are filled in together, so a "%1" inside the message text stays as it is. A
  // sent reply "Yes" to "Disk full" reads "9 Oct, Disk full, replied: Yes".
  return QStringLiteral("%1, %2, %3").arg(date, firstLine, state);
}

LinkField* MessageTableItem::MakeLink(const QString& text, const HistoryStyle& style) {
  auto* link = new LinkField(style.titleColor);
  link->setFont(style.linkFont);
  link->setText(text);
  link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return link;
}

void MessageTableItem::BuildText(const HistoryMessage& message, const HistoryStyle& style) {
  text_ = new ElidedLabel(firstLine_);
  text_->setFont(textFont_);
  if (IsUnread(message))
    text_->setAccessibleDescription(QCoreApplication::translate("History", "Unread"));
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  textView_->addWidget(text_, 0, 0);

  date_ = new QLabel(getDateString(message.date));
  date_->setTextFormat(Qt::PlainText);
  date_->setFont(style.linkFont);
  SetTextColor(date_, style.titleColor);
  date_->setFixedWidth(dateFieldWidth_);
  // Against the text column whichever way the window runs (a time reads left to right, and a
  // label would otherwise align it by its own direction).
  date_->setAlignment(Qt::AlignAbsolute | Qt::AlignTop |
                      (isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight));
  textView_->addWidget(date_, 0, 1, Qt::AlignTop);

  links_ = new QWidget;
  links_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  linkRow_ = new QHBoxLayout(links_);
  linkRow_->setContentsMargins(0, 0, 0, kLinkBottom);
  linkRow_->setSpacing(kLinkSpacing);
  more_ = MakeLink(ShowMoreText(), style);
  more_->SetAction([this] { moreAction(); });
  linkRow_->addWidget(more_);
  textView_->addWidget(links_, 1, 0);
}

// With replies on, an ordinary message gets either the link with a hidden reply field or, once
// answered, the sent reply in its own row. An answered warning gets its reply beside the links
// instead, added by the constructor after the stretch.
void MessageTableItem::BuildReply(const HistoryMessage& message, const HistoryStyle& style,
                                  ReplyCallback onReply) {
  if (!replyOn_) return;
  if (!warning_ && !replySent_) {
    replyShow_ = MakeLink(QCoreApplication::translate("History", "Reply Now"), style);
    replyShow_->SetAction([this] { replyShowAction(); });
    linkRow_->addWidget(replyShow_);
    // Binds the message identifier here, so the reply field hands over nothing but the text; an
    // empty callback drops the reply.
    auto send = [onReply = std::move(onReply), id = message.messageID](std::string reply) {
      if (onReply) onReply(id, std::move(reply));
    };
    // Hidden and not yet in the grid, the field takes no room until replyShowAction adds it.
    replyField_ = new MessageReply(std::move(send), this);
    replyField_->hide();
    replyField_->setReplyIcon(message.replyIcon);
    if (!message.options.isEmpty()) {
      withOptions_ = true;
      replyField_->addOptions(message.options, false);
    }
    replyField_->setReplyFont(style.replyFont);
  } else if (!warning_) {
    replyField_ = MessageReply::initAsSent(message.replyText, this).release();
    replyField_->setReplyFont(style.replyFont);
    AddReplyRow(replyField_);
  } else if (replySent_) {
    warningReply_ =
        NotificationReply::initAsSent(message.replyText, message.replyWarningIcon, this).release();
    warningReply_->setFont(style.replyFont);
    warningReply_->setReplyFont(style.replyFont);
    warningReply_->setMessageID(message.messageID);
    // The allowance holds the icon beside the text at the usual sizes; a larger desktop text
    // size may need the icon and text measured as they are.
    replyFieldWidth_ = std::max(
        QFontMetrics(style.replyFont).horizontalAdvance(message.replyText) + kLinkAllowance,
        warningReply_->sentRowWidth());
    moreFieldWidth_ =
        QFontMetrics(style.linkFont).horizontalAdvance(ShowMoreText()) + kLinkAllowance;
  }
  // A warning without a sent reply shows nothing: warnings are answered in the pop-up.
}

// The bottom margin of the links goes, since they are no longer the last row once the reply stands
// below them.
void MessageTableItem::AddReplyRow(QWidget* reply) {
  textView_->addWidget(reply, 2, 0, 1, 2);
  linkRow_->setContentsMargins(0, 0, 0, 0);
}

// Worked out from the row's own width rather than read from the grid, so it holds before the
// layout has run. A row narrower than its fixed parts gives 0, not a negative width.
int MessageTableItem::textColumnWidth() const {
  const int fixed = kLeading + kIconColumn + kIconGap + kTrailing + dateFieldWidth_;
  return std::max(0, width() - fixed);
}

void MessageTableItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Expanding the text or opening the reply alters only the height, which has no bearing on the
  // columns.
  if (event->size().width() != laidOutWidth_) UpdateColumns();
}

void MessageTableItem::UpdateColumns() {
  laidOutWidth_ = width();
  const int column = textColumnWidth();
  if (replyField_ != nullptr) replyField_->setWidth(column + dateFieldWidth_);
  // The equal lengths matter as well as the width: a first line of 20 characters may fit, but if
  // the full text has 50 the link is still needed to reach the rest.
  const bool fits = QFontMetrics(textFont_).horizontalAdvance(firstLine_) <= column &&
                    firstLine_.size() == fullText_.size();
  UpdateMoreField(fits);
  // Must follow UpdateMoreField, which decides whether the link takes room. isHidden is asked
  // because it tells an explicit hide even while the row itself is not yet shown; isVisible would
  // be false for every link then.
  if (warningReply_ != nullptr) {
    // The stretch before it pushes the sent reply to the right end of the text column.
    const int beside = more_->isHidden() ? 0 : moreFieldWidth_;
    // With a reply of 100 and a link of 110, a column of 300 leaves 190 and the reply keeps its
    // 100; a column of 180 leaves 70 and the reply shrinks to that.
    warningReply_->setSentWidth(std::max(0, std::min(replyFieldWidth_, column - beside)));
  }
}

// A text that fits leaves the link disabled but in place; only an item with a sent reply hides it,
// which frees the space UpdateColumns would otherwise set aside.
void MessageTableItem::UpdateMoreField(bool fits) {
  if (!fits) {
    if (!more_->isEnabled()) more_->setEnabled();
    more_->show();
    return;
  }
  if (more_->isEnabled()) more_->setDisabled();
  more_->setVisible(!(replyOn_ && replySent_));
}

// The columns need no update here: whether the link is needed depends on the first line and the
// full text, not on which of them is showing.
void MessageTableItem::moreAction() {
  if (collapsed_) {
    more_->setText(ShowLessText());
    text_->setFullText(fullText_);
    text_->setWrapped(true);
  } else {
    more_->setText(ShowMoreText());
    text_->setFullText(firstLine_);
    text_->setWrapped(false);
  }
  collapsed_ = !collapsed_;
}

void MessageTableItem::replyShowAction() {
  // Both the link and mouseDownEvent lead here, and a second pass would add the same field to the
  // grid again.
  if (replyField_ == nullptr || replyOpen_ || replySent_) return;
  // Read before the link is hidden below, because a hidden widget loses the focus.
  const bool fromKeyboard = replyShow_ != nullptr && replyShow_->hasFocus();
  replyOpen_ = true;
  AddReplyRow(replyField_);
  replyField_->setWidth(textColumnWidth() + dateFieldWidth_);
  replyField_->show();
  if (withOptions_) replyField_->arrangeOptionViews();
  if (replyShow_ != nullptr) replyShow_->hide();
  // Opened from the keyboard, the focus goes on to the first way to answer.
  if (fromKeyboard) replyField_->firstControl()->setFocus(Qt::TabFocusReason);
}

bool MessageTableItem::mouseDownEvent(const QPoint& windowPoint) {
  // The link can be visible yet disabled when the text fits; a click on it then falls through to
  // the reply checks.
  if (more_->isEnabled() && ContainsWindowPoint(more_, windowPoint)) {
    moreAction();
    return true;
  }
  if (!replyOn_ || replySent_) return false;
  if (ContainsWindowPoint(replyShow_, windowPoint)) {
    replyShowAction();
    return true;
  }
  if (replyOpen_ && ContainsWindowPoint(replyField_, windowPoint)) {
    // The field's own answer is passed on, so a click inside it that it does not use is reported
    // as not handled.
    return replyField_->mouseDownEvent(windowPoint);
  }
  return false;
}

}  // namespace tellora::tray::qt
