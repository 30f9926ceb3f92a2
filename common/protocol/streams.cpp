/*
 * Reads from a socket or a string and collects writes in memory; both readers report their end as
 * a count of 0, not as an error.
 */
#include "common/protocol/streams.h"

#include <algorithm>
#include <boost/asio/error.hpp>

namespace tellora::protocol {

Result<std::size_t> ConnectionReader::Read(std::span<char> into) {
  // This 0 looks like the end of the stream, so a caller that loops until the end must pass a
  // buffer with room.
  if (into.empty()) return 0;
  boost::system::error_code code;
  std::size_t count =
      connection_.socket().read_some(boost::asio::buffer(into.data(), into.size()), code);
  if (code == boost::asio::error::eof) return 0;
  if (code) return Fail("read from socket: " + code.message());
  return count;
}

Result<std::size_t> StringReader::Read(std::span<char> into) {
  // offset_ never passes data_.size(), so the subtraction can't wrap and gives 0 once all is
  // handed out.
  std::size_t count = std::min({into.size(), maxChunk_, data_.size() - offset_});
  std::copy_n(data_.data() + offset_, count, into.data());
  offset_ += count;
  return count;
}

Status StringWriter::Write(std::string_view bytes) {
  text_.append(bytes);
  return {};
}

}  // namespace tellora::protocol
