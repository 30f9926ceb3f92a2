#include "common/gzip/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tellora::gzip {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with a gzip wrapper
constexpr int kMemoryLevel = 8;
constexpr std::size_t kOutputStep = 64 * 1024;
constexpr std::size_t kMaxFeed = std::numeric_limits<uInt>::max();

Error ZlibError(const z_stream& stream, int code) {
  return Error(std::string("gzip: ") + (stream.msg != nullptr ? stream.msg : zError(code)));
}

// A zlib stream set up by `init` and ended by `End` on every way out; InitCode is what the
// set-up returned.
template <int (*End)(z_streamp)>
class Stream {
 public:
  template <typename Init>
  explicit Stream(Init init) : code_(init(stream_)) {}
  ~Stream() {
    if (code_ == Z_OK) End(&stream_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  int InitCode() const { return code_; }
  z_stream& Get() { return stream_; }

 private:
  z_stream stream_{};
  int code_;
};

struct Inflater : Stream<inflateEnd> {
  Inflater() : Stream([](z_stream& s) { return inflateInit2(&s, kGzipWindowBits); }) {}
};

// One level-9 deflate stream per thread, reset for each member: setting a stream up takes
// about 300 KiB, and allocating and touching that costs more than compressing a short reply.
struct Deflater : Stream<deflateEnd> {
  Deflater()
      : Stream([](z_stream& s) {
          return deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                              Z_DEFAULT_STRATEGY);
        }) {}
};

// Hands zlib the next piece of `data` once it has used up the previous one.
void Feed(z_stream& stream, std::string_view data, std::size_t& fed) {
  if (stream.avail_in != 0 || fed == data.size()) return;
  const std::size_t piece = std::min(data.size() - fed, kMaxFeed);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
  stream.avail_in = static_cast<uInt>(piece);
  fed += piece;
}

// Inflates into the end of `out`, never letting it grow past `cap` bytes.
int InflateStep(z_stream& stream, std::string& out, std::size_t cap) {
  const std::size_t start = out.size();
  const std::size_t room = std::min(kOutputStep, cap - start);
  out.resize(start + room);
  stream.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  stream.avail_out = static_cast<uInt>(room);
  const int code = inflate(&stream, Z_NO_FLUSH);
  out.resize(start + room - stream.avail_out);
  return code;
}

}  // namespace

Result<std::string> Zip(std::string_view data) {
  if (data.size() > std::numeric_limits<uInt>::max()) return Fail("gzip: input too large");
  thread_local Deflater deflater;
  z_stream& stream = deflater.Get();
  if (deflater.InitCode() != Z_OK) return Fail(ZlibError(stream, deflater.InitCode()));
  int code = deflateReset(&stream);
  if (code != Z_OK) return Fail(ZlibError(stream, code));
  // deflateBound covers the whole member, so one call with Z_FINISH completes it.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  code = deflate(&stream, Z_FINISH);
  if (code != Z_STREAM_END) return Fail(ZlibError(stream, code));
  out.resize(stream.total_out);
  return out;
}

Result<std::string> Unzip(std::string_view data, std::size_t limit) {
  Inflater inflater;
  z_stream& stream = inflater.Get();
  if (inflater.InitCode() != Z_OK) return Fail(ZlibError(stream, inflater.InitCode()));
  // One byte beyond the limit is enough to tell that the content is too long.
  const std::size_t cap = limit < std::numeric_limits<std::size_t>::max() ? limit + 1 : limit;
  std::string out;
  std::size_t fed = 0;
  for (;;) {
    Feed(stream, data, fed);
    const int code = InflateStep(stream, out, cap);
    if (out.size() > limit) {
      return Fail("gzip: content longer than " + std::to_string(limit) + " bytes");
    }
    const bool inputUsedUp = stream.avail_in == 0 && fed == data.size();
    if (code == Z_STREAM_END) {
      if (inputUsedUp) return out;
      inflateReset(&stream);  // another member follows
    } else if (code == Z_BUF_ERROR && inputUsedUp) {
      return Fail("gzip: unexpected end of stream");
    } else if (code != Z_OK) {
      return Fail(ZlibError(stream, code));
    }
  }
}

}  // namespace tellora::gzip
