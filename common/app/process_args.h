// The process's own argument list, program path first, as the system started it.
// One implementation per platform; safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace tellora::app {

std::vector<std::string> ProcessArguments();

}  // namespace tellora::app
