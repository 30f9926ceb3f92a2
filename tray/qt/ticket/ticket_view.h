// The support-ticket form: name, phone (country code and number), e-mail, subject and
// description, each with its label and red error label, and the "Send" button. Sending
// refuses the first empty field, then asks the owner's check for the core's verdict on the
// trimmed values, and only when that is 0 hands over the values as typed and closes the
// window. A refused send leaves one error label shown and one frame red.
//
// The form lays itself out in whatever area it is given (the ticket window gives it the
// window's width by 602, or more when a larger desktop text size makes it taller); it starts
// empty except for "+1" in the country code. Its boxes and "Send" keep their usual sizes
// unless the fonts need more, and an error too wide for the form wraps.
//
// Tab goes from field to field down the form and on to "Send" (Tab in the description moves
// on too; it types no tab). Screen readers find each field by its label's name; an error
// label is announced as it appears and describes its field while shown.
//
// Thread-safety: main thread only, like every widget; the callbacks run on it.
#pragma once

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>

#include "tray/qt/ticket/custom_text_view.h"
#include "tray/qt/ticket/field_box.h"
#include "tray/qt/ticket/ticket_button.h"
#include "tray/qt/ticket/ticket_checks.h"
#include "tray/qt/ticket/ticket_values.h"

namespace tellora::tray::qt {

inline constexpr int kTicketNameMaxLength = 60;
inline constexpr int kTicketPhoneCodeMaxLength = 9;
inline constexpr int kTicketPhoneMaxLength = 60;
inline constexpr int kTicketEmailMaxLength = 60;
inline constexpr int kTicketSubjectMaxLength = 60;
inline constexpr int kTicketDescriptionMaxLength = 1000;

class TicketView : public QWidget {
 public:
  // The title font is for the field labels only; everything else uses the text font.
  TicketView(const QFont& titleFont, const QFont& textFont, TicketCallbacks callbacks,
             QWidget* parent = nullptr);

  // What the "Send" button runs: checks, then sends and closes, or shows one error.
  void sendTicketAction();

  // The values as typed (untrimmed), UTF-8.
  TicketValues values() const;

  QLineEdit* nameInput() const { return nameInput_; }
  QLineEdit* phoneCodeInput() const { return phoneCodeInput_; }
  QLineEdit* phoneInput() const { return phoneInput_; }
  QLineEdit* emailInput() const { return emailInput_; }
  QLineEdit* ticketSubjectInput() const { return ticketSubjectInput_; }
  CustomTextView* descInput() const { return descInput_; }

  QLabel* nameLabel() const { return nameLabel_; }
  QLabel* phoneLabel() const { return phoneLabel_; }
  QLabel* emailLabel() const { return emailLabel_; }
  QLabel* ticketSubjectLabel() const { return ticketSubjectLabel_; }
  QLabel* descLabel() const { return descLabel_; }

  QLabel* nameError() const { return nameError_; }
  QLabel* phoneCodeError() const { return phoneCodeError_; }  // shared by code and number
  QLabel* emailError() const { return emailError_; }
  QLabel* ticketSubjectError() const { return ticketSubjectError_; }
  QLabel* descError() const { return descError_; }
  // The error label that reports on `field`.
  QLabel* errorLabel(TicketField field) const;
  // The input of `field`.
  QWidget* input(TicketField field) const;

  // The frame of `field`: the box around it, or for the two phone inputs their own border.
  FieldBox* frame(TicketField field) const { return frames_[static_cast<int>(field)]; }
  bool redBorder(TicketField field) const { return frame(field)->invalid(); }

  TicketButton* sendButton() const { return sendButton_; }
  QGridLayout* gridLayout() const { return gridLayout_; }

 private:
  QLabel* AddLabel(int row, const QString& text, QWidget* field, const QString& fieldName);
  QLabel* AddError(int row, const QString& text, Qt::Alignment alignment);
  void AddBox(int row, TicketField field, QWidget* input, int height, int verticalPadding);
  void AddPhoneRow(int row);
  void AddSendRow(int row);

  std::array<QWidget*, 6> Inputs() const;
  TicketValues Read(bool trimmed) const;
  void ClearErrors();
  void ShowError(const TicketError& error);

  QFont titleFont_;
  QFont textFont_;
  TicketCallbacks callbacks_;
  QGridLayout* gridLayout_;

  QLineEdit* nameInput_;
  QLineEdit* phoneCodeInput_;
  QLineEdit* phoneInput_;
  QLineEdit* emailInput_;
  QLineEdit* ticketSubjectInput_;
  CustomTextView* descInput_;

  QLabel* nameLabel_;
  QLabel* phoneLabel_;
  QLabel* emailLabel_;
  QLabel* ticketSubjectLabel_;
  QLabel* descLabel_;

  QLabel* nameError_;
  QLabel* phoneCodeError_;
  QLabel* emailError_;
  QLabel* ticketSubjectError_;
  QLabel* descError_;

  std::array<FieldBox*, 6> frames_{};
  TicketButton* sendButton_ = nullptr;
};

}  // namespace tellora::tray::qt
