// The content rules of the ticket form and the check the form asks the core for.
// An address longer than 4096 bytes (far beyond the form's field limit) is not matched: it
// counts as invalid. Texts are checked for markup whatever their length.
// Thread-safety: pure functions, callable from any thread.
#pragma once

#include <string_view>

namespace tellora::tray {

// An address: "name@domain.tld" with a last part of two or more letters or digits, and no
// ".." after the "@" (before it, ".." is accepted).
bool IsEmailValid(std::string_view text);

// A country code: one to four digits, optionally after a single "+".
bool IsPhoneCodeValid(std::string_view text);

// True when the text holds markup: a "<", one or more characters other than ">", then ">".
bool IsTextInsecure(std::string_view text);

// The codes of TicketCheck; the form shows its error for each.
enum TicketCheckCode : int {
  kTicketOk = 0,
  kTicketTitleInsecure = 1,
  kTicketEmailInvalid = 2,
  kTicketDescriptionInsecure = 3,
  kTicketNameInsecure = 4,
  kTicketPhoneCodeInvalid = 5,
};

// The first rule a ticket breaks, tested in the order the form reports them: name,
// phone code, title, e-mail, description; kTicketOk when it breaks none. The phone number
// itself has no content rule.
int TicketCheck(std::string_view title, std::string_view email, std::string_view description,
                std::string_view name, std::string_view phoneCode, std::string_view phone);

}  // namespace tellora::tray
