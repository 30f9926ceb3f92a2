/*
 * Each fill reads one block onto the stack and appends just the bytes received, so a failed read
 * leaves the unparsed bytes unchanged.
 */
#include "common/protocol/http/read_buffer.h"

#include <array>

namespace tellora::protocol::http {

Result<bool> ReadBuffer::Fill() {
  if (reader_ == nullptr) return Fail("no stream to read from");
  std::array<char, kBlockSize> block;
  auto count = reader_->Read(block);
  if (!count) return Fail(count.error());
  pending_.append(block.data(), *count);
  return *count > 0;
}

}  // namespace tellora::protocol::http
