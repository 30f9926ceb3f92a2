// Errors of system calls, worded alike everywhere: what was attempted, then the system's
// reason, e.g. "open /etc/x: No such file or directory".
#pragma once

#include <string_view>

#include "common/error/error.h"

namespace tellora::sys {

// The system's text for the error number `code`.
std::string SystemText(int code);

// "<what>: <reason of code>".
Error SystemError(std::string_view what, int code,
                  SourceLocation where = SourceLocation::current());

// "<operation> <subject>: <reason of code>", the subject usually a path.
Error SystemError(std::string_view operation, std::string_view subject, int code,
                  SourceLocation where = SourceLocation::current());

}  // namespace tellora::sys
