// What the ticket form reports before it sends: the first empty field, and the error that
// each of the core's check codes stands for. Pure functions over the values.
//
// Thread-safety: pure, callable from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "tray/qt/ticket/ticket_values.h"

namespace tellora::tray::qt {

// One refusal: the field whose frame turns red and the text of its error label (the country
// code and the number share the phone error label).
struct TicketError {
  TicketField field;
  std::string_view text;  // English, null-terminated; the form shows its translation

  friend bool operator==(const TicketError&, const TicketError&) = default;
};

// The first empty value in the order name, country code, number, e-mail, subject,
// description; none when all hold text. The values are expected trimmed.
std::optional<TicketError> FirstEmptyField(const TicketValues& trimmed);

// What the form does with the core's check code: send (0), show an error (1 to 6), or
// nothing at all (any other code).
struct CheckVerdict {
  bool send = false;
  std::optional<TicketError> error;
};
CheckVerdict VerdictForCheckCode(int code);

}  // namespace tellora::tray::qt
