// The plugin reaches the system's programs through the shared runner.
#pragma once

#include "common/system/command.h"

namespace tellora::plugin::deploy {

using sys::CommandRunner;
using sys::execCommand;
using sys::systemProgramFolders;
using sys::SystemRoot;

}  // namespace tellora::plugin::deploy
