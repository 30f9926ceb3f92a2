#include "tray/common/validators.h"

#include <cstddef>
#include <regex>

namespace tellora::tray {

namespace {

// The standard library's matcher recurses once per character of a repeated run, so a very
// long address would overflow the stack; a longer one fails the check instead (the form caps
// the address at 60 characters).
constexpr std::size_t kLongestCheckedText = 4096;

bool FullMatch(std::string_view text, const std::regex& pattern) {
  return std::regex_match(text.begin(), text.end(), pattern);
}

}  // namespace

bool IsEmailValid(std::string_view text) {
  static const std::regex pattern(R"(^[a-zA-Z0-9._+\-]+@[a-zA-Z0-9._+\-]+\.[a-zA-Z0-9]{2,}$)");
  if (text.size() > kLongestCheckedText || !FullMatch(text, pattern)) return false;
  // The pattern allows exactly one "@".
  return text.substr(text.find('@')).find("..") == std::string_view::npos;
}

bool IsPhoneCodeValid(std::string_view text) {
  static const std::regex pattern(R"(^(\+?\d{1,4}|\d{1,4})$)");
  if (text.empty() || text.ends_with('-')) return false;
  if (text.find("--") != std::string_view::npos || text.find("+-") != std::string_view::npos) {
    return false;
  }
  return FullMatch(text, pattern);
}

bool IsTextInsecure(std::string_view text) {
  // Scanned rather than matched, so that no length is too long to check: the form counts its
  // limits in characters as they are seen, and a thousand of them can take many times as many
  // bytes. UTF-8 never uses the bytes of "<" and ">" inside another character.
  for (std::size_t open = text.find('<'); open != std::string_view::npos;
       open = text.find('<', open + 1)) {
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) return false;
    if (close > open + 1) return true;
  }
  return false;
}

int TicketCheck(std::string_view title, std::string_view email, std::string_view description,
                std::string_view name, std::string_view phoneCode,
                [[maybe_unused]] std::string_view phone) {
  if (IsTextInsecure(name)) return kTicketNameInsecure;
  if (!IsPhoneCodeValid(phoneCode)) return kTicketPhoneCodeInvalid;
  if (IsTextInsecure(title)) return kTicketTitleInsecure;
  if (!IsEmailValid(email)) return kTicketEmailInvalid;
  if (IsTextInsecure(description)) return kTicketDescriptionInsecure;
  return kTicketOk;
}

}  // namespace tellora::tray
