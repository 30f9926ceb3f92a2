/*
 * Implements an area that is either a set of live option buttons or a finished row showing a reply
 * already given. In the live form a click, direct or forwarded, ends in optionReply, which freezes
 * the area, calls the send callback and closes the window, in that order. The finished form has no
 * options container and starts out as sent, so the option methods leave it alone. Both forms share
 * sent_, which once true is not reset. Set the width before arranging the rows, since setWidth
 * does not rearrange them.
 */
#include "tray/qt/popup/notification_reply.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

constexpr int kStackSpacing = 8;  // between buttons in a row, and between rows
constexpr int kSentRowSpacing = 6;

// Rounds up, so that a text measuring 40.2 pixels gets 41 and is not short of a fraction.
int TextWidth(const QFontMetricsF& metrics, const QString& text) {
  return static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
}

// Gives 0 for text that is empty or only white space, which then counts as fitting any room of 0
// or more.
int WidestWord(const QFontMetricsF& metrics, const QString& text) {
  int widest = 0;
  for (const QString& word :
       text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    widest = std::max(widest, TextWidth(metrics, word));
  }
  return widest;
}

}  // namespace

// The window is not owned and must outlive this area or be null. The container is created without
// a parent; adding it to the layout makes it a child of this widget, which then deletes it.
NotificationReply::NotificationReply(QWidget* window, Send send, QWidget* parent)
    : QWidget(parent), window_(window), send_(std::move(send)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  optionsView_ = new QWidget;
  auto* rows = new QVBoxLayout(optionsView_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kStackSpacing);
  rows->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(optionsView_);
}

// Leaves optionsView_ null and options_ empty, which is what turns addOptions, arrangeOptionViews
// and mouseDownEvent into no-ops on this form.
NotificationReply::NotificationReply(AsSent, const QString& reply, const QImage& icon,
                                     QWidget* parent)
    : QWidget(parent), withOptions_(true), sent_(true), sentText_(reply) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSentRowSpacing);
  iconView_ = new QLabel;
  // The answer arrow points back the way the text runs: mirrored in a right-to-left window.
  iconView_->setPixmap(QPixmap::fromImage(isRightToLeft() ? icon.mirrored(true, false) : icon));
  iconView_->setAlignment(Qt::AlignCenter);
  iconView_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sentLabel_ = new QLabel(reply);
  // Plain text makes a reply that contains HTML tags appear exactly as it was sent.
  sentLabel_->setTextFormat(Qt::PlainText);
  sentLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
  sentLabel_->setWordWrap(true);
  sentLabel_->setStyleSheet(
      QStringLiteral("QLabel { background: transparent; border-radius: 5px; }"));
  SetTextColor(sentLabel_, kNotChosenGrey);
  auto* stack = new QHBoxLayout;
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(sentLabel_, 1);
  layout->addWidget(iconView_, 0, Qt::AlignVCenter);
  layout->addLayout(stack, 1);
}

std::unique_ptr<NotificationReply> NotificationReply::initAsSent(const QString& reply,
                                                                 const QImage& icon,
                                                                 QWidget* parent) {
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<NotificationReply>(new NotificationReply(AsSent{}, reply, icon, parent));
}

// Replaces any earlier buttons at once, not by deferred deletion. The rows are laid out with the
// width known so far, which is 0 before setWidth; a caller that sets the width later must arrange
// again.
NotificationReply& NotificationReply::addOptions(const QStringList& options, bool /*bothTypes*/) {
  if (sent_ || !optionsView_) return *this;
  withOptions_ = true;
  for (OptionButton* button : options_) delete button;
  options_.clear();
  for (const QString& text : options) {
    auto* button = new OptionButton(
        text, [this](OptionButton* b) { optionReply(b); }, optionsView_);
    button->setFont(font_);
    options_.push_back(button);
  }
  arrangeOptionViews();
  return *this;
}

// The font is also kept for buttons that addOptions creates later, so the two calls may come in
// either order.
void NotificationReply::setReplyFont(const QFont& font) {
  font_ = font;
  for (OptionButton* button : options_) button->setFont(font);
}

// The colour is not kept: it reaches only the buttons that exist now, so call this after
// addOptions.
void NotificationReply::setColor(const QColor& color) {
  for (OptionButton* button : options_) button->SetTextColor(color);
}

void NotificationReply::setWidth(int width) {
  width_ = width;
  setFixedWidth(width);
}

void NotificationReply::arrangeOptionViews() {
  if (!optionsView_) return;
  rows_ = LayOutOptionRows(*static_cast<QVBoxLayout*>(optionsView_->layout()), options_, width_,
                           kStackSpacing);
}

// Measured in the label's own font: with its style sheet it keeps the application's rather
// than inherit the row's.
int NotificationReply::sentRowWidth() const {
  if (sentLabel_ == nullptr) return 0;
  return iconView_->sizeHint().width() + kSentRowSpacing +
         TextWidth(QFontMetricsF(sentLabel_->font()), sentText_);
}

// Works from the full sentText_, not from what the label shows, so a row that was cut gets its
// whole text back when widened. With an icon 36 wide and a longest word of 100, a width of 142
// leaves 142 - 36 - 6 = 100 and wraps between words; 141 leaves 99 and cuts.
void NotificationReply::setSentWidth(int width) {
  setFixedWidth(width);
  if (sentLabel_ == nullptr) return;
  const QFontMetricsF metrics(sentLabel_->font());
  const int room = width - iconView_->sizeHint().width() - kSentRowSpacing;
  // A label breaks a word that is wider than itself anywhere; cut short, it at least says so.
  const bool wordsFit = WidestWord(metrics, sentText_) <= room;
  const QString shown =
      wordsFit ? sentText_ : metrics.elidedText(sentText_, Qt::ElideRight, std::max(0, room));
  // Wrapping goes off for a cut text, which is meant to stay on a single line ending in the
  // ellipsis.
  sentLabel_->setWordWrap(wordsFit);
  if (sentLabel_->text() != shown) sentLabel_->setText(shown);
  sentLabel_->setToolTip(shown == sentText_ ? QString() : sentText_);
}

void NotificationReply::optionReply(OptionButton* button) {
  if (sent_) return;
  const QString text = button->text();
  if (text.isEmpty()) {
    // Returns before anything is frozen, so the other options can still be chosen.
    button->MarkInvalid();
    return;
  }
  // Freezing comes before the callback: if that calls back into optionReply or addOptions, sent_
  // is already true and nothing is sent or rebuilt a second time.
  setSent(text);
  if (send_) send_(messageID_, text.toStdString());
  if (window_) window_->close();
}

void NotificationReply::setSent(const QString& reply) {
  sent_ = true;
  for (OptionButton* button : options_) {
    // Matches by text, so two options with the same wording are both marked as the one sent.
    button->SetSent(button->text() == reply);  // disabled for good, hover off
    button->hide();
  }
}

bool NotificationReply::mouseDownEvent(const QPoint& windowPoint) {
  for (OptionButton* button : options_) {
    // The first button under the point decides, and its own answer is passed on: a button that
    // refuses the click yields false.
    if (ContainsWindowPoint(button, windowPoint)) return button->Click();
  }
  return false;
}

}  // namespace tellora::tray::qt
