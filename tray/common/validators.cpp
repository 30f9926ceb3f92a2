#include "tray/common/validators.h"

#include <cstddef>
#include <regex>

namespace tellora::tray {

namespace {

// The standard library's matcher recurses once per character of a repeated run, so a very
// long text would overflow the stack. The form caps its fields far below this bound (1000
// characters at most, up to 4 bytes each); longer texts fail the check instead.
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
  static const std::regex pattern("<([^>]+)>");
  if (text.size() > kLongestCheckedText) return true;
  return std::regex_search(text.begin(), text.end(), pattern);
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
