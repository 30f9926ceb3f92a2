// Bytes read from a stream in blocks of up to 4096 and not yet parsed. Kept for the life of a
// connection, so bytes read past the end of one message stay for the next.
//
// Thread-safety: one task at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/error/error.h"
#include "common/protocol/byte_stream.h"

namespace tellora::protocol::http {

class ReadBuffer {
 public:
  static constexpr std::size_t kBlockSize = 4096;

  explicit ReadBuffer(ByteReader* reader = nullptr) : reader_(reader) {}

  // Appends the next block read from the stream; false at the end of the stream.
  Result<bool> Fill();
  std::string_view Pending() const { return pending_; }
  void Consume(std::size_t count) { pending_.erase(0, count); }
  bool HasStream() const { return reader_ != nullptr; }

 private:
  ByteReader* reader_;
  std::string pending_;
};

}  // namespace tellora::protocol::http
