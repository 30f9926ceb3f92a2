// Output of the simulator: whole lines, never interleaved between tasks.
#pragma once

#include <string_view>

namespace tellora::agentsim {

// Writes `text` to standard output in one piece, adding a line break when missing.
void Print(std::string_view text);

}  // namespace tellora::agentsim
