#include "tray/qt/ticket_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "tray/qt/placement.h"

namespace tellora::tray::qt {

TicketWindow::TicketWindow(int width, TicketFonts fonts, TicketEvents events)
    : HidingWindow(WindowKind::kDialogue),
      width_(width),
      fonts_(std::move(fonts)),
      events_(std::move(events)) {
  setWindowTitle(QCoreApplication::translate("Ticket", "Create a Ticket"));
  header_ = new TicketHeaderView(fonts_.header, this);
  formArea_ = new QScrollArea(this);
  formArea_->setFrameShape(QFrame::NoFrame);
  // Text wider than the window (no usual font's is) scrolls sideways rather than being cut.
  formArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  formArea_->setWidgetResizable(true);
  // Tab goes from field to field; the area itself is no stop on the way.
  formArea_->setFocusPolicy(Qt::NoFocus);
  ReplaceForm();
}

void TicketWindow::ReplaceForm() {
  if (QWidget* old = formArea_->takeWidget()) {
    // The old form's "Send" button may be what is running now: let it finish first. The
    // window keeps it until then.
    old->hide();
    old->setParent(this);
    old->deleteLater();
  }
  TicketCallbacks callbacks{
      .check = events_.check, .send = events_.send, .close = [this] { hide(); }};
  form_ = new TicketView(fonts_.title, fonts_.text, std::move(callbacks));
  // The keyboard walks the fields in the order the form shows them.
  setTabOrder(form_->nameInput(), form_->phoneCodeInput());
  setTabOrder(form_->phoneCodeInput(), form_->phoneInput());
  setTabOrder(form_->phoneInput(), form_->emailInput());
  setTabOrder(form_->emailInput(), form_->ticketSubjectInput());
  setTabOrder(form_->ticketSubjectInput(), form_->descInput());
  form_->descInput()->setTabChangesFocus(true);
  formArea_->setWidget(form_);
  FitToForm();
}

void TicketWindow::FitToForm() {
  const int headerHeight = HeaderHeight(fonts_.header);
  // The error labels wrap, so the form's height depends on its width.
  const int formHeight =
      form_->hasHeightForWidth() ? form_->heightForWidth(width_) : form_->sizeHint().height();
  int height = headerHeight + std::max(kTicketFormHeight, formHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame is known once the window has been shown; until then it counts as none.
    const int frame = frameGeometry().height() - geometry().height();
    height = std::min(height, screen->availableGeometry().height() - frame);
  }
  setFixedSize(width_, height);
  header_->setGeometry(0, 0, width_, headerHeight);
  formArea_->setGeometry(0, headerHeight, width_, height - headerHeight);
}

void TicketWindow::CreateTicket() {
  ReplaceForm();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  move(CentredOrigin(available, size()));
  ShowInFront();
  if (!available.contains(frameGeometry())) {  // a frame first known now makes it too tall
    FitToForm();
    move(CentredOrigin(available, frameGeometry().size()));
  }
  form_->nameInput()->setFocus();
}

}  // namespace tellora::tray::qt
