// Process-wide facts about the running program, shared by every module.
// Thread-safety: all functions may be called from any thread.
#pragma once

#include <string>
#include <string_view>

namespace tellora::util {

// Records the program's position-0 argument; each main calls this first thing.
void SetProgramPath(std::string_view argv0);

// The last path component of position 0 ("tellora-plugin").
std::string ProgramFileName();

// Position 0 without its last component, not made absolute ("" when it has no folder).
std::string ProgramDirectory();

// The system host name, read once and kept. While it can't be read, returns `fallback`
// and tries again on the next call.
std::string Hostname(std::string_view fallback);

}  // namespace tellora::util
