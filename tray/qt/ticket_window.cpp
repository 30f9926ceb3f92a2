#include "tray/qt/ticket_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "tray/qt/placement.h"

namespace tellora::tray::qt {

TicketWindow::TicketWindow(int width, const QFont& headerFont)
    : HidingWindow(WindowKind::kDialogue), width_(width) {
  setFixedSize(width, kTicketWindowHeight);
  setWindowTitle(QStringLiteral("Create a Ticket"));
  header_ = new TicketHeaderView(headerFont, this);
  header_->setGeometry(0, 0, width, kHeaderHeight);
  ReplaceForm();
}

void TicketWindow::ReplaceForm() {
  delete form_;
  // PLACEHOLDER: the ticket form (title, e-mail, description, name, phone, the checks
  // and the "Send" button) goes here, in this width × 602 area below the header.
  form_ = new QWidget(this);
  form_->setGeometry(0, kHeaderHeight, width_, kTicketFormHeight);
  form_->show();
}

void TicketWindow::CreateTicket() {
  ReplaceForm();
  move(CentredOrigin(QGuiApplication::primaryScreen()->availableGeometry(), size()));
  ShowInFront();
}

}  // namespace tellora::tray::qt
