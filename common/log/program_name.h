// The platform's record of the program path, used until main calls SetProgramPath.
#pragma once

#include <string>

namespace tellora::util::internal {

std::string SystemProgramPath();

}  // namespace tellora::util::internal
