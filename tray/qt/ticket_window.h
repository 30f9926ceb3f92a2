// The ticket window: the "Create a Ticket" header above the ticket form. Hidden instead of
// closed; every CreateTicket shows a fresh, empty form with the keyboard in its first field.
// The window is 650 high, taller when a larger desktop text size makes the form need more,
// but never taller than the screen's available area: the form then scrolls under the header.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QScrollArea>
#include <functional>

#include "tray/qt/header_views.h"
#include "tray/qt/hiding_window.h"
#include "tray/qt/ticket/ticket_values.h"
#include "tray/qt/ticket/ticket_view.h"

namespace tellora::tray::qt {

inline constexpr int kTicketWindowHeight = 650;
inline constexpr int kTicketFormHeight = kTicketWindowHeight - kHeaderHeight;  // 602

struct TicketFonts {
  QFont header;
  QFont title;  // the form's field labels
  QFont text;
};

// The core's side of a ticket: its content check and the hand-over of a complete one.
struct TicketEvents {
  std::function<int(const TicketValues&)> check;
  std::function<void(const TicketValues&)> send;
};

class TicketWindow : public HidingWindow {
 public:
  TicketWindow(int width, TicketFonts fonts, TicketEvents events);

  // Replaces the form with a new empty one and shows the window centred.
  void CreateTicket();

  TicketHeaderView* Header() const { return header_; }
  TicketView* Form() const { return form_; }
  // What holds the form below the header.
  QScrollArea* FormArea() const { return formArea_; }

 private:
  void ReplaceForm();
  // Sizes the window for the header and the whole form, within the screen's available area.
  void FitToForm();

  int width_;
  TicketFonts fonts_;
  TicketEvents events_;
  TicketHeaderView* header_;
  QScrollArea* formArea_;
  TicketView* form_ = nullptr;
};

}  // namespace tellora::tray::qt
