// The six values of a support ticket and the three things the ticket form asks of its owner:
// the core's content check, the hand-over of a complete ticket and closing the window.
//
// Thread-safety: plain values; the callbacks are called on the main thread only.
#pragma once

#include <functional>
#include <string>

namespace tellora::tray::qt {

// UTF-8 texts, in the order the core takes them.
struct TicketValues {
  std::string subject;
  std::string email;
  std::string description;
  std::string name;
  std::string phoneCode;
  std::string phone;

  friend bool operator==(const TicketValues&, const TicketValues&) = default;
};

struct TicketCallbacks {
  // The core's `ticket_check` on the trimmed values: 0 when fine, otherwise the code of the
  // first rule broken. A form without it sends nothing.
  std::function<int(const TicketValues&)> check;
  // `create_ticket_item_selected`: the values as typed, untrimmed.
  std::function<void(const TicketValues&)> send;
  // Closes the window that holds the form; called after a successful send.
  std::function<void()> close;
};

// The six inputs, each with its own frame, in the order the empty checks visit them.
enum class TicketField { kName, kPhoneCode, kPhone, kEmail, kSubject, kDescription };

}  // namespace tellora::tray::qt
