/*
 * Takes the program's path from getprogname, or an empty string when that returns null.
 */
#include <stdlib.h>

#include "common/log/program_name.h"

namespace tellora::util::internal {

std::string SystemProgramPath() {
  const char* name = getprogname();
  return name != nullptr ? name : "";
}

}  // namespace tellora::util::internal
