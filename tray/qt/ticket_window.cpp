#include "tray/qt/ticket_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "tray/qt/placement.h"

namespace tellora::tray::qt {

TicketWindow::TicketWindow(int width, TicketFonts fonts, TicketEvents events)
    : HidingWindow(WindowKind::kDialogue),
      width_(width),
      fonts_(std::move(fonts)),
      events_(std::move(events)) {
  setFixedSize(width, kTicketWindowHeight);
  setWindowTitle(QStringLiteral("Create a Ticket"));
  header_ = new TicketHeaderView(fonts_.header, this);
  header_->setGeometry(0, 0, width, kHeaderHeight);
  ReplaceForm();
}

void TicketWindow::ReplaceForm() {
  if (form_ != nullptr) {
    // The old form's "Send" button may be what is running now: let it finish first.
    form_->hide();
    form_->deleteLater();
  }
  TicketCallbacks callbacks{
      .check = events_.check, .send = events_.send, .close = [this] { hide(); }};
  form_ = new TicketView(fonts_.title, fonts_.text, std::move(callbacks), this);
  form_->setGeometry(0, kHeaderHeight, width_, kTicketFormHeight);
  // The keyboard walks the fields in the order the form shows them.
  setTabOrder(form_->nameInput(), form_->phoneCodeInput());
  setTabOrder(form_->phoneCodeInput(), form_->phoneInput());
  setTabOrder(form_->phoneInput(), form_->emailInput());
  setTabOrder(form_->emailInput(), form_->ticketSubjectInput());
  setTabOrder(form_->ticketSubjectInput(), form_->descInput());
  form_->descInput()->setTabChangesFocus(true);
  form_->show();
}

void TicketWindow::CreateTicket() {
  ReplaceForm();
  move(CentredOrigin(QGuiApplication::primaryScreen()->availableGeometry(), size()));
  ShowInFront();
  form_->nameInput()->setFocus();
}

}  // namespace tellora::tray::qt
