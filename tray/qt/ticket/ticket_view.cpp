#include "tray/qt/ticket/ticket_view.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPalette>
#include <algorithm>
#include <utility>

#include "tray/qt/access/announcement_label.h"
#include "tray/qt/reply/reply_colors.h"
#include "tray/qt/ticket/ticket_inputs.h"

namespace tellora::tray::qt {
namespace {

constexpr int kTopPadding = 24;
constexpr int kBottomPadding = 7;
constexpr int kSidePadding = 32;
// Every row but the last keeps 1 below it, on top of a gap between rows small enough that
// the whole form fits the 602-high area with the usual ticket fonts (labels of 18 and 14
// pixels).
constexpr int kRowBottomPadding = 1;
constexpr int kRowSpacing = 4;
constexpr int kColumnSpacing = 6;

constexpr int kBoxHeight = 40;
constexpr int kBoxVerticalPadding = 11;
constexpr int kDescBoxHeight = 80;
constexpr int kDescVerticalPadding = 7;
constexpr double kDescVisibleLines = 3.5;  // as many as the usual box shows
constexpr int kBoxSidePadding = 10;

constexpr int kPhoneCodeWidth = 100;
constexpr int kPhoneWidth = 300;
constexpr int kPhoneSpacing = 10;
constexpr int kPhoneSidePadding =
    10;  // the text's inset from the field's own border, as in the boxes

std::string Utf8(const QString& text, bool trimmed) {
  return (trimmed ? text.trimmed() : text).toStdString();
}

// At the usual size a one-line box gives its input one row less than the font's line: the
// row below the descenders, which the input's clip takes unseen.
constexpr int kUnseenRow = 1;

// The boxes keep their usual heights and grow only when a larger desktop text size needs
// more, so that a typed line is never cut.
int FieldHeight(const QFont& font) {
  return std::max(kBoxHeight, QFontMetrics(font).height() - kUnseenRow + 2 * kBoxVerticalPadding);
}

int DescriptionHeight(const QFont& font) {
  const auto lines = static_cast<int>(kDescVisibleLines * QFontMetrics(font).lineSpacing());
  return std::max(kDescBoxHeight, lines + 2 * kDescVerticalPadding);
}

}  // namespace

TicketView::TicketView(const QFont& titleFont, const QFont& textFont, TicketCallbacks callbacks,
                       QWidget* parent)
    : QWidget(parent),
      titleFont_(titleFont),
      textFont_(textFont),
      callbacks_(std::move(callbacks)),
      gridLayout_(new QGridLayout(this)) {
  nameInput_ = createTextInput(textFont_, kTicketNameMaxLength);
  phoneCodeInput_ = createTextInput(textFont_, kTicketPhoneCodeMaxLength);
  phoneCodeInput_->setText(QStringLiteral("+1"));
  phoneInput_ = createTextInput(textFont_, kTicketPhoneMaxLength);
  emailInput_ = createTextInput(textFont_, kTicketEmailMaxLength);
  ticketSubjectInput_ = createTextInput(textFont_, kTicketSubjectMaxLength);
  descInput_ = createTextViewInput(textFont_, kTicketDescriptionMaxLength);

  gridLayout_->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
  gridLayout_->setVerticalSpacing(kRowBottomPadding + kRowSpacing);
  gridLayout_->setHorizontalSpacing(kColumnSpacing);
  gridLayout_->setColumnStretch(0, 1);

  descInput_->setTabChangesFocus(true);
  phoneCodeInput_->setAccessibleName(QCoreApplication::translate("Ticket", "Phone country code"));

  nameLabel_ = AddLabel(0, QCoreApplication::translate("Ticket", "Name:"), nameInput_,
                        QCoreApplication::translate("Ticket", "Name"));
  const int fieldHeight = FieldHeight(textFont_);
  AddBox(1, TicketField::kName, nameInput_, fieldHeight, kBoxVerticalPadding);
  nameError_ =
      AddError(2, QCoreApplication::translate("Ticket", "please type a name"), Qt::AlignRight);
  phoneLabel_ = AddLabel(3, QCoreApplication::translate("Ticket", "Phone:"), phoneInput_,
                         QCoreApplication::translate("Ticket", "Phone number"));
  AddPhoneRow(4);
  phoneCodeError_ = AddError(
      5, QCoreApplication::translate("Ticket", "Please type your phone number country code"),
      Qt::AlignLeft);
  emailLabel_ = AddLabel(6, QCoreApplication::translate("Ticket", "Email:"), emailInput_,
                         QCoreApplication::translate("Ticket", "Email"));
  AddBox(7, TicketField::kEmail, emailInput_, fieldHeight, kBoxVerticalPadding);
  emailError_ = AddError(8, QCoreApplication::translate("Ticket", "please type a valid email"),
                         Qt::AlignLeft);
  ticketSubjectLabel_ =
      AddLabel(9, QCoreApplication::translate("Ticket", "Ticket Subject:"), ticketSubjectInput_,
               QCoreApplication::translate("Ticket", "Ticket Subject"));
  AddBox(10, TicketField::kSubject, ticketSubjectInput_, fieldHeight, kBoxVerticalPadding);
  ticketSubjectError_ = AddError(
      11, QCoreApplication::translate("Ticket", "please type a ticket subject"), Qt::AlignRight);
  descLabel_ = AddLabel(12, QCoreApplication::translate("Ticket", "Description:"), descInput_,
                        QCoreApplication::translate("Ticket", "Description"));
  AddBox(13, TicketField::kDescription, descInput_, DescriptionHeight(textFont_),
         kDescVerticalPadding);
  descError_ = AddError(14, QCoreApplication::translate("Ticket", "please type a description"),
                        Qt::AlignRight);
  AddSendRow(15);
  gridLayout_->setRowStretch(16, 1);  // spare height stays below the form
}

QLabel* TicketView::AddLabel(int row, const QString& text, QWidget* field,
                             const QString& fieldName) {
  auto* label = new QLabel(text);
  label->setBuddy(field);
  field->setAccessibleName(fieldName);
  label->setFont(titleFont_);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  gridLayout_->addWidget(label, row, 0);
  return label;
}

// Error labels span the row so that the longest one never pushes the columns apart, and wrap
// when a larger desktop text size makes one wider than the form; they keep their room while
// hidden so that showing one does not move the form.
QLabel* TicketView::AddError(int row, const QString& text, Qt::Alignment alignment) {
  // Appearing, an error is announced, as a form's error alert is.
  auto* label = new AnnouncementLabel(text);
  label->setFont(textFont_);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setWordWrap(true);
  label->setAlignment(alignment | Qt::AlignVCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ForText(kInvalidRed));
  label->setPalette(palette);
  QSizePolicy policy = label->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  label->setSizePolicy(policy);
  label->hide();
  gridLayout_->addWidget(label, row, 0, 1, 2);
  return label;
}

void TicketView::AddBox(int row, TicketField field, QWidget* input, int height,
                        int verticalPadding) {
  auto* box = new FieldBox(
      input, QMargins(kBoxSidePadding, verticalPadding, kBoxSidePadding, verticalPadding));
  box->setFixedHeight(height);
  frames_[static_cast<int>(field)] = box;
  gridLayout_->addWidget(box, row, 0, 1, 2);
}

// The code keeps its width; the number is 300 wide when there is room and is the one that
// gives way in a narrower window. The row holds its height itself: the grid would otherwise
// take from it what an overfull form lacks.
void TicketView::AddPhoneRow(int row) {
  const QMargins padding(kPhoneSidePadding, 0, kPhoneSidePadding, 0);
  const int height = FieldHeight(textFont_);
  auto* code = new FieldBox(phoneCodeInput_, padding);
  code->setFixedSize(kPhoneCodeWidth, height);
  auto* number = new FieldBox(phoneInput_, padding);
  number->setFixedHeight(height);
  number->setMinimumWidth(0);
  number->setMaximumWidth(kPhoneWidth);
  frames_[static_cast<int>(TicketField::kPhoneCode)] = code;
  frames_[static_cast<int>(TicketField::kPhone)] = number;

  auto* phoneGlobal = new QWidget;
  phoneGlobal->setFixedHeight(height);
  auto* stack = new QHBoxLayout(phoneGlobal);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(kPhoneSpacing);
  stack->addWidget(code);
  stack->addWidget(number, 1);
  stack->addStretch(0);
  gridLayout_->addWidget(phoneGlobal, row, 0, 1, 2);
}

// Across both columns, so that the button's width never adds to a label's: with large text
// the two together would be wider than the window.
void TicketView::AddSendRow(int row) {
  sendButton_ = new TicketButton(textFont_, [this] { sendTicketAction(); });
  gridLayout_->addWidget(sendButton_, row, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
}

QLabel* TicketView::errorLabel(TicketField field) const {
  switch (field) {
    case TicketField::kName:
      return nameError_;
    case TicketField::kPhoneCode:
    case TicketField::kPhone:
      return phoneCodeError_;
    case TicketField::kEmail:
      return emailError_;
    case TicketField::kSubject:
      return ticketSubjectError_;
    case TicketField::kDescription:
      return descError_;
  }
  return nullptr;
}

TicketValues TicketView::Read(bool trimmed) const {
  return TicketValues{
      .subject = Utf8(ticketSubjectInput_->text(), trimmed),
      .email = Utf8(emailInput_->text(), trimmed),
      .description = Utf8(descInput_->toPlainText(), trimmed),
      .name = Utf8(nameInput_->text(), trimmed),
      .phoneCode = Utf8(phoneCodeInput_->text(), trimmed),
      .phone = Utf8(phoneInput_->text(), trimmed),
  };
}

TicketValues TicketView::values() const { return Read(false); }

void TicketView::ClearErrors() {
  for (QLabel* label : {nameError_, phoneCodeError_, emailError_, ticketSubjectError_, descError_})
    label->hide();
  for (FieldBox* box : frames_) box->SetInvalid(false);
  for (QWidget* input : Inputs()) input->setAccessibleDescription(QString());
}

std::array<QWidget*, 6> TicketView::Inputs() const {
  return {nameInput_, phoneCodeInput_, phoneInput_, emailInput_, ticketSubjectInput_, descInput_};
}

QWidget* TicketView::input(TicketField field) const {
  switch (field) {
    case TicketField::kName:
      return nameInput_;
    case TicketField::kPhoneCode:
      return phoneCodeInput_;
    case TicketField::kPhone:
      return phoneInput_;
    case TicketField::kEmail:
      return emailInput_;
    case TicketField::kSubject:
      return ticketSubjectInput_;
    case TicketField::kDescription:
      return descInput_;
  }
  return nullptr;
}

void TicketView::ShowError(const TicketError& error) {
  QLabel* label = errorLabel(error.field);
  // The text is one of the form's own, marked for translation where it is chosen.
  label->setText(QCoreApplication::translate("Ticket", error.text.data()));
  input(error.field)->setAccessibleDescription(label->text());
  label->show();
  frame(error.field)->SetInvalid(true);
}

void TicketView::sendTicketAction() {
  const TicketValues trimmed = Read(true);
  ClearErrors();
  if (const auto empty = FirstEmptyField(trimmed)) {
    ShowError(*empty);
    return;
  }
  if (!callbacks_.check) return;
  const CheckVerdict verdict = VerdictForCheckCode(callbacks_.check(trimmed));
  if (verdict.error) ShowError(*verdict.error);
  if (!verdict.send) return;
  // Closing may destroy this form, so nothing here touches it after the hand-over.
  const TicketValues typed = values();
  const auto send = callbacks_.send;
  const auto close = callbacks_.close;
  if (send) send(typed);
  if (close) close();
}

}  // namespace tellora::tray::qt
