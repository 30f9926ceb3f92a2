// The compressed form of a reply. Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"

namespace tellora::plugin::uiserver {

// One gzip member of `data` at level 9 with zlib's plain header: no file name, no comment,
// modification time 0 (gzip::Zip). An error carries zlib's own text.
Result<std::string> zipData(std::string_view data);

}  // namespace tellora::plugin::uiserver
