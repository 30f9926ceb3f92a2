/*
 * Decides whether a ticket may go out, in two steps: the form first asks for an empty value and,
 * only when there is none, turns the core's check code into a verdict. Both answers pair a field
 * with an English text taken from the literals here, so an error stays valid after the checked
 * values are gone.
 */
#include "tray/qt/ticket/ticket_checks.h"

#include <QtGlobal>
#include <array>
#include <string>
#include <utility>

namespace tellora::tray::qt {
namespace {

// The macro only marks the literal for translation; the lookup at display time must use the same
// "Ticket" context and the exact text, capitals included.
constexpr std::string_view kProhibited =
    QT_TRANSLATE_NOOP("Ticket", "Please don't use prohibited values");

struct CodeError {
  int code;
  TicketError error;
};

// The core's codes; 6 (number refused) is reserved and never produced by today's core.
constexpr std::array<CodeError, 6> kCodeErrors{{
    {1, {TicketField::kSubject, kProhibited}},
    {2, {TicketField::kEmail, QT_TRANSLATE_NOOP("Ticket", "Please type a valid email")}},
    {3, {TicketField::kDescription, kProhibited}},
    {4, {TicketField::kName, kProhibited}},
    {5, {TicketField::kPhoneCode, kProhibited}},
    {6, {TicketField::kPhone, kProhibited}},
}};

}  // namespace

std::optional<TicketError> FirstEmptyField(const TicketValues& trimmed) {
  const std::array<std::pair<const std::string*, TicketError>, 6> order{{
      {&trimmed.name, {TicketField::kName, QT_TRANSLATE_NOOP("Ticket", "please type a name")}},
      {&trimmed.phoneCode,
       {TicketField::kPhoneCode,
        QT_TRANSLATE_NOOP("Ticket", "Please type your phone number country code")}},
      {&trimmed.phone,
       {TicketField::kPhone, QT_TRANSLATE_NOOP("Ticket", "Please type your phone number")}},
      {&trimmed.email,
       {TicketField::kEmail, QT_TRANSLATE_NOOP("Ticket", "please type a valid email")}},
      {&trimmed.subject,
       {TicketField::kSubject, QT_TRANSLATE_NOOP("Ticket", "please type a ticket subject")}},
      {&trimmed.description,
       {TicketField::kDescription, QT_TRANSLATE_NOOP("Ticket", "please type a description")}},
  }};
  // Only zero length counts as empty, so a lone space would pass if left untrimmed.
  for (const auto& [value, error] : order) {
    if (value->empty()) return error;
  }
  return std::nullopt;
}

CheckVerdict VerdictForCheckCode(int code) {
  if (code == 0) return {.send = true, .error = std::nullopt};
  for (const CodeError& entry : kCodeErrors) {
    if (entry.code == code) return {.send = false, .error = entry.error};
  }
  // An unlisted code such as 7 neither sends nor shows an error.
  return {};
}

}  // namespace tellora::tray::qt
