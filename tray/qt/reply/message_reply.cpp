/*
 * Builds the reply controls and moves them once from open to sent. The send button leads to
 * replyAction and an option to optionReply; both refuse an empty text, call setSent and then the
 * callback. setSent marks the options and leaves the box to ShowSentBox, which the as-sent
 * constructor uses directly. That view has no options view, send button or callback, hence the
 * null checks on them. sent_ guards both reply paths and addOptions, so a view answers once and
 * its options stay as they were.
 */
#include "tray/qt/reply/message_reply.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>

#include "tray/qt/access/announcement_label.h"
#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"
#include "tray/qt/reply/text_limit.h"

namespace tellora::tray::qt {
namespace {

constexpr int kBoxHeight = 40;
constexpr int kBoxTextMargin = 6;  // above and below the reply's line, at the least
constexpr int kBoxPadding = 13;
constexpr int kSendColumn = 40;
constexpr int kSentColumn = 65;
constexpr int kStackSpacing = 8;
constexpr int kOptionsGap = 10;
constexpr int kFreshBoxGap = 15;
constexpr int kSentBoxGap = 10;
constexpr int kToolTipAfter = 37;
// A function rather than a constant, so the translation is looked up at each use and not during
// static initialisation, before a translator can be installed.
QString ReplySentText() { return QCoreApplication::translate("Reply", "Reply Sent"); }
QString PlaceholderText() { return QCoreApplication::translate("Reply", "Send quick reply..."); }

QWidget* Gap(int height) {
  auto* gap = new QWidget;
  gap->setFixedHeight(height);
  return gap;
}

}  // namespace

MessageReply::MessageReply(Send send, QWidget* parent) : QWidget(parent), send_(std::move(send)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  optionsView_ = new QWidget;
  auto* rows = new QVBoxLayout(optionsView_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kStackSpacing);
  rows->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  optionsView_->hide();
  optionsGap_ = Gap(0);
  boxGap_ = Gap(kFreshBoxGap);
  // Creates box_, field_ and trailing_; it has to come before the layout takes the box and before
  // the send button is put into trailing_.
  BuildBox();
  layout->addWidget(optionsView_);
  layout->addWidget(optionsGap_);
  layout->addWidget(box_);
  layout->addWidget(boxGap_);
  sendButton_ = new SendButton(trailing_);
  trailing_->layout()->addWidget(sendButton_);
  QObject::connect(sendButton_, &QAbstractButton::clicked, this, [this] { replyAction(); });
}

MessageReply::MessageReply(AsSent, const QString& reply, QWidget* parent) : QWidget(parent) {
  // Set although there are no options: it keeps setWidth from fixing the field's width, so the
  // sent text can stretch across the box.
  withOptions_ = true;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildBox();
  boxGap_ = Gap(kSentBoxGap);
  layout->addWidget(box_);
  layout->addWidget(boxGap_);
  ShowSentBox(reply);
  sent_ = true;
}

std::unique_ptr<MessageReply> MessageReply::initAsSent(const QString& reply, QWidget* parent) {
  return std::unique_ptr<MessageReply>(new MessageReply(AsSent{}, reply, parent));
}

void MessageReply::BuildBox() {
  box_ = new ReplyBox;
  box_->setFixedHeight(kBoxHeight);
  auto* row = new QHBoxLayout(box_);
  row->setContentsMargins(kBoxPadding, 0, kBoxPadding, 0);
  row->setSpacing(kBoxPadding);
  field_ = new QLineEdit;
  field_->setFrame(false);
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  SetTextColor(field_, kReplyTextColor);
  field_->setPlaceholderText(PlaceholderText());
  field_->setAccessibleName(QCoreApplication::translate("Reply", "Reply"));
  field_->setAccessibleDescription(QCoreApplication::translate("Reply", "%1 At most %2 characters.")
                                       .arg(PlaceholderText())
                                       .arg(kReplyMaxLength));
  auto* limit = new CustomTextFieldFormatter(field_);
  limit->setMaximumLength(kReplyMaxLength);
  field_->setValidator(limit);
  trailing_ = new QWidget;
  trailing_->setFixedWidth(kSendColumn);
  auto* trailing = new QHBoxLayout(trailing_);
  trailing->setContentsMargins(0, 0, 0, 0);
  trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(field_, 1, Qt::AlignVCenter);
  row->addWidget(trailing_, 0, Qt::AlignRight | Qt::AlignVCenter);
  field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MessageReply::setReplyIcon(const QImage& image) {
  if (sendButton_) sendButton_->SetImage(image);
}

void MessageReply::setReplyFont(const QFont& font) {
  font_ = font;
  // A larger desktop text size must not fill the box to its edges.
  box_->setFixedHeight(std::max(kBoxHeight, QFontMetrics(font).height() + 2 * kBoxTextMargin));
  field_->setFont(font);
  if (sentLabel_) {
    sentLabel_->setFont(font);
    FitSentColumn();  // a view shown as sent gets its font after the label
  }
  for (OptionButton* button : options_) button->setFont(font);
}

void MessageReply::setColor(const QColor& color) {
  SetTextColor(field_, color);
  for (OptionButton* button : options_) button->SetTextColor(color);
}

void MessageReply::setWidth(int width) {
  width_ = width;
  setFixedWidth(width);
  // The field runs a little into the send column's padding. Mirrored, the row would push it
  // past the box's edge instead: there it keeps to the room beside the send column.
  const int room = width - kSendColumn - 3 * kBoxPadding;
  const int fieldWidth = width - kSendColumn - 15;
  // For a width of 400 the field gets 345 (400 - 40 - 15), but mirrored only 321 (400 - 40 - 39).
  // With options the field is left to the layout.
  if (!withOptions_)
    field_->setFixedWidth(isRightToLeft() ? std::min(fieldWidth, room) : fieldWidth);
  if (!options_.empty() && !sent_) arrangeOptionViews();  // the rows depend on the width
}

MessageReply& MessageReply::addOptions(const QStringList& options, bool bothTypes) {
  if (sent_) return *this;
  withOptions_ = true;
  // Deleting a button also takes it out of its parent and layout. Pointers got earlier from
  // options() or firstControl() are dead after this.
  for (OptionButton* button : options_) delete button;
  options_.clear();
  for (const QString& text : options) {
    auto* button = new OptionButton(
        text, [this](OptionButton* b) { optionReply(b); }, optionsView_);
    button->setFont(font_);
    options_.push_back(button);
  }
  optionsView_->show();
  SetGaps(bothTypes ? kOptionsGap : 0, kFreshBoxGap);
  box_->setVisible(bothTypes);
  // Before setWidth has run, width_ is still 0; setWidth lays the rows out again with the real
  // width.
  arrangeOptionViews();
  return *this;
}

QWidget* MessageReply::firstControl() const {
  if (!options_.empty()) return options_.front();
  return field_;
}

void MessageReply::SetGaps(int afterOptions, int afterBox) {
  optionsGap_->setFixedHeight(afterOptions);
  boxGap_->setFixedHeight(afterBox);
}

void MessageReply::arrangeOptionViews() {
  if (!optionsView_) return;
  rows_ = LayOutOptionRows(*static_cast<QVBoxLayout*>(optionsView_->layout()), options_, width_,
                           kStackSpacing);
}

void MessageReply::replyAction() {
  if (sent_) return;
  // A copy, because setSent writes to the field before the text is handed on.
  const QString text = field_->text();
  if (text.isEmpty()) {
    // The red border stays while the user corrects the reply; ShowSentBox puts the normal one
    // back.
    box_->SetBorderColor(kInvalidRed);
    return;
  }
  // Marked as sent before the callback runs, so a second click or a call back into this view from
  // there sends nothing more.
  setSent(text);
  if (send_) send_(text.toStdString());
}

void MessageReply::optionReply(OptionButton* button) {
  if (sent_) return;
  const QString text = button->text();
  if (text.isEmpty()) {
    button->MarkInvalid();
    return;
  }
  setSent(text);
  if (send_) send_(text.toStdString());
}

void MessageReply::setSent(const QString& reply) {
  sent_ = true;
  if (withOptions_) {
    // Options are matched by text, not by the button clicked: with "Yes", "Yes" and "No",
    // answering "Yes" marks both of the first two as chosen. A typed reply that equals no option
    // leaves none chosen.
    for (OptionButton* button : options_) button->SetSent(button->text() == reply);
    SetGaps(kOptionsGap, kFreshBoxGap);
    // The box may have been hidden by addOptions; it is needed now to show the reply.
    box_->show();
  }
  ShowSentBox(reply);
}

void MessageReply::ShowSentBox(const QString& reply) {
  field_->setReadOnly(true);
  field_->setEnabled(false);
  field_->setFocusPolicy(Qt::NoFocus);
  field_->setText(reply.isEmpty() ? ReplySentText() : reply);
  field_->setAccessibleDescription(
      QCoreApplication::translate("Reply", "Sent"));  // no longer a field to type in
  field_->setCursorPosition(0);                       // show the start of a long reply
  field_->show();
  // A reply of 37 characters gets no tooltip, one of 38 does.
  if (reply.size() > kToolTipAfter) field_->setToolTip(reply);
  if (sendButton_) {
    sendButton_->setEnabled(false);
    sendButton_->hide();
  }
  // The label is made once and shares the trailing column with the send button, which is hidden by
  // now.
  if (!sentLabel_) {
    // Appearing, it tells a screen reader that the reply went.
    sentLabel_ = new AnnouncementLabel(ReplySentText(), trailing_);
    sentLabel_->setFont(font_);
    SetTextColor(sentLabel_, kReplySentGreen);
    trailing_->layout()->addWidget(sentLabel_);
    sentLabel_->show();  // a layout shows a late child only once events are processed
  }
  FitSentColumn();
  // Lifts the fixed width setWidth may have given the field, so the layout can fit it beside the
  // wider sent column.
  field_->setMinimumWidth(0);
  field_->setMaximumWidth(QWIDGETSIZE_MAX);
  box_->SetBorderColor(kReplyBoxBorder);
  box_->SetBackground(kReplySentBackground);
}

// Needs sentLabel_ to exist. A label 58 wide keeps the column at 65, one 80 wide makes it 80;
// setting the maximum to the minimum replaces the 40 fixed in BuildBox.
void MessageReply::FitSentColumn() {
  // At least the sent width, more when the reply font or the language would clip "Reply Sent".
  trailing_->setMinimumWidth(std::max(kSentColumn, sentLabel_->sizeHint().width()));
  trailing_->setMaximumWidth(trailing_->minimumWidth());
}

bool MessageReply::mouseDownEvent(const QPoint& windowPoint) {
  if (withOptions_) {
    // Options are tried first, then the send button, then the field; the first one hit decides the
    // result. For an option, that is whatever its Click returns.
    for (OptionButton* button : options_) {
      if (ContainsWindowPoint(button, windowPoint)) return button->Click();
    }
  }
  if (sendButton_ && ContainsWindowPoint(sendButton_, windowPoint)) {
    replyAction();
    return true;
  }
  if (field_->isEnabled() && ContainsWindowPoint(field_, windowPoint)) {
    // Selects what is there, so typing replaces an earlier draft. Once sent, the field is disabled
    // and no longer takes the click.
    field_->selectAll();
    field_->setFocus();
    return true;
  }
  return false;
}

}  // namespace tellora::tray::qt
