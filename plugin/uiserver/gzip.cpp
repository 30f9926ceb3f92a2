#include "plugin/uiserver/gzip.h"

#include <zlib.h>

#include <limits>

namespace tellora::plugin::uiserver {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with a gzip wrapper
constexpr int kMemoryLevel = 8;

Error ZlibError(const z_stream& stream, int code) {
  return Error(std::string("gzip: ") + (stream.msg != nullptr ? stream.msg : zError(code)));
}

}  // namespace

Result<std::string> zipData(std::string_view data) {
  if (data.size() > std::numeric_limits<uInt>::max()) return Fail("gzip: input too large");
  z_stream stream{};
  int code = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                          Z_DEFAULT_STRATEGY);
  if (code != Z_OK) return Fail(ZlibError(stream, code));
  // deflateBound covers the whole member, so one call with Z_FINISH completes it.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  code = deflate(&stream, Z_FINISH);
  if (code != Z_STREAM_END) {
    Error failure = ZlibError(stream, code);
    deflateEnd(&stream);
    return Fail(std::move(failure));
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace tellora::plugin::uiserver
