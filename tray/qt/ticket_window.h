// The ticket window: the "Create a Ticket" header above the ticket form. Hidden
// instead of closed; every CreateTicket shows a fresh, empty form.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QWidget>

#include "tray/qt/header_views.h"
#include "tray/qt/hiding_window.h"

namespace tellora::tray::qt {

inline constexpr int kTicketWindowHeight = 650;
inline constexpr int kTicketFormHeight = kTicketWindowHeight - kHeaderHeight;  // 602

class TicketWindow : public HidingWindow {
 public:
  TicketWindow(int width, const QFont& headerFont);

  // Replaces the form with a new empty one and shows the window centred.
  void CreateTicket();

  TicketHeaderView* Header() const { return header_; }
  QWidget* Form() const { return form_; }

 private:
  void ReplaceForm();

  int width_;
  TicketHeaderView* header_;
  QWidget* form_ = nullptr;
};

}  // namespace tellora::tray::qt
