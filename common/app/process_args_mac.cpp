/*
 * Copies the argument list held by the C runtime into strings.
 */
#include <crt_externs.h>

#include "common/app/process_args.h"

namespace tellora::app {

std::vector<std::string> ProcessArguments() {
  char** argv = *_NSGetArgv();
  return std::vector<std::string>(argv, argv + *_NSGetArgc());
}

}  // namespace tellora::app
