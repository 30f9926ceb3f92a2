// gzip streams (RFC 1952) in memory: the plugin compresses its replies to the trays and
// unpacks the tray configuration it is sent; the tray unpacks the replies. Pure functions;
// safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/error/error.h"

namespace tellora::gzip {

// Unzip gives up beyond this many bytes, so that a small hostile stream can't exhaust memory.
inline constexpr std::size_t kMaxUnzippedSize = std::size_t{64} << 20;

// One gzip member of `data` at level 9 with zlib's plain header: no file name, no comment,
// modification time 0. An error carries zlib's own text.
Result<std::string> Zip(std::string_view data);

// The content of one or more concatenated gzip members. A bad header, a damaged or truncated
// stream, bytes after the last member that don't start another one, or content longer than
// `limit` are errors; zlib's own text where it gives one.
Result<std::string> Unzip(std::string_view data, std::size_t limit = kMaxUnzippedSize);

}  // namespace tellora::gzip
