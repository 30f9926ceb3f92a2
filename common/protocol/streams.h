// Byte streams over a local socket connection, for the HTTP transport, and in memory, for tests
// and tools. A connection must outlive its streams and is not closed by them.
//
// Thread-safety: one task at a time per stream (and per connection).
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "common/namedpipes/namedpipes.h"
#include "common/protocol/byte_stream.h"

namespace tellora::protocol {

// Returns what the socket has at hand, waiting for at least one byte; 0 at its end.
class ConnectionReader : public ByteReader {
 public:
  explicit ConnectionReader(namedpipes::Connection& connection) : connection_(connection) {}
  Result<std::size_t> Read(std::span<char> into) override;

 private:
  namedpipes::Connection& connection_;
};

class ConnectionWriter : public ByteWriter {
 public:
  explicit ConnectionWriter(namedpipes::Connection& connection) : connection_(connection) {}
  Status Write(std::string_view bytes) override { return connection_.WriteAll(bytes); }

 private:
  namedpipes::Connection& connection_;
};

// Hands out `data`, at most `maxChunk` bytes per Read, then the end of the stream.
class StringReader : public ByteReader {
 public:
  explicit StringReader(std::string data,
                        std::size_t maxChunk = std::numeric_limits<std::size_t>::max())
      : data_(std::move(data)), maxChunk_(maxChunk) {}
  Result<std::size_t> Read(std::span<char> into) override;

 private:
  std::string data_;
  std::size_t maxChunk_;
  std::size_t offset_ = 0;
};

// Collects everything written.
class StringWriter : public ByteWriter {
 public:
  Status Write(std::string_view bytes) override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace tellora::protocol
