// The byte streams a transport reads messages from and writes them to.
//
// Thread-safety: a stream belongs to one task at a time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/error/error.h"

namespace tellora::protocol {

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Reads at least one byte into `into` when `into` is not empty; 0 means the end of the stream.
  virtual Result<std::size_t> Read(std::span<char> into) = 0;
};

class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  // Writes all of `bytes` or fails.
  virtual Status Write(std::string_view bytes) = 0;
};

}  // namespace tellora::protocol
