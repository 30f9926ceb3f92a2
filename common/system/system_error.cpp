#include "common/system/system_error.h"

#include <string>
#include <system_error>

namespace tellora::sys {

// The category's text is the C library's, fetched in a thread-safe way.
std::string SystemText(int code) { return std::system_category().message(code); }

Error SystemError(std::string_view what, int code, SourceLocation where) {
  return Error(std::string(what) + ": " + SystemText(code), where);
}

Error SystemError(std::string_view operation, std::string_view subject, int code,
                  SourceLocation where) {
  return Error(std::string(operation) + " " + std::string(subject) + ": " + SystemText(code),
               where);
}

}  // namespace tellora::sys
