/*
 * Takes the program path from glibc's program_invocation_name, or "" when it is null.
 */
#include <errno.h>

#include "common/log/program_name.h"

namespace tellora::util::internal {

std::string SystemProgramPath() {
  return program_invocation_name != nullptr ? program_invocation_name : "";
}

}  // namespace tellora::util::internal
