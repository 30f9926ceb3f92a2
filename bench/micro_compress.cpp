// The compression floor: CPU time to compress the list reply of n sample messages, alone, as
// the plugin does it (zlib, level 9, through gzip::Zip) and, when the build found it, with
// libdeflate at levels 9 and 12. Every output is first checked to be one gzip member that
// zlib unpacks to exactly the reply, with nothing after it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <string>

#include "bench/list_reply.h"
#include "common/gzip/gzip.h"

#if TELLORA_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace tellora::bench {
namespace {

void MessageCounts(benchmark::internal::Benchmark* b) {
  for (int n : {0, 10, 100, 1000}) b->Arg(n);
}

// The reply to a user's first list request, built once per count.
const std::string& ReplyJson(int count) {
  static std::map<int, std::string> replies;
  auto found = replies.find(count);
  if (found != replies.end()) return found->second;
  auto queue = MemoryQueue();
  (void)FillQueue(*queue, count);
  return replies.emplace(count, ListReplyJson(*queue, "alice")).first->second;
}

// One gzip member that zlib unpacks to `json`, and nothing after it.
Status CheckSingleMember(const std::string& zipped, const std::string& json) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return Fail("inflateInit2 failed");
  std::string out(json.size() + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.data()));
  stream.avail_in = static_cast<uInt>(zipped.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int code = inflate(&stream, Z_FINISH);
  const uInt left = stream.avail_in;
  out.resize(stream.total_out);
  inflateEnd(&stream);
  if (code != Z_STREAM_END)
    return Fail("not a complete gzip stream (zlib code " + std::to_string(code) + ")");
  if (left != 0) return Fail(std::to_string(left) + " bytes after the first gzip member");
  if (out != json) return Fail("the stream unpacks to other text");
  return {};
}

void Report(benchmark::State& state, const std::string& json, std::size_t zipped) {
  state.counters["json_bytes"] = static_cast<double>(json.size());
  state.counters["gzip_bytes"] = static_cast<double>(zipped);
  state.counters["ratio"] = json.empty() ? 0 : static_cast<double>(zipped) / json.size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void BM_Gzip_Zlib9(benchmark::State& state) {
  const std::string& json = ReplyJson(static_cast<int>(state.range(0)));
  const auto first = gzip::Zip(json);
  if (!first) return state.SkipWithError(first.error().Text().c_str());
  if (auto valid = CheckSingleMember(*first, json); !valid) {
    return state.SkipWithError(valid.error().Text().c_str());
  }
  for (auto _ : state) {
    auto zipped = gzip::Zip(json);
    benchmark::DoNotOptimize(zipped);
  }
  Report(state, json, first->size());
}
BENCHMARK(BM_Gzip_Zlib9)->Apply(MessageCounts);

#if TELLORA_BENCH_LIBDEFLATE

class Compressor {
 public:
  explicit Compressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {}
  ~Compressor() { libdeflate_free_compressor(compressor_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  bool Valid() const { return compressor_ != nullptr; }
  // Empty on failure (an output buffer of the bound never fails).
  std::string Zip(const std::string& data) {
    std::string out(libdeflate_gzip_compress_bound(compressor_, data.size()), '\0');
    out.resize(
        libdeflate_gzip_compress(compressor_, data.data(), data.size(), out.data(), out.size()));
    return out;
  }

 private:
  libdeflate_compressor* compressor_;
};

// A compressor made once, as a server would keep it; range(1) is the level.
void BM_Gzip_Libdeflate(benchmark::State& state) {
  const std::string& json = ReplyJson(static_cast<int>(state.range(0)));
  Compressor compressor(static_cast<int>(state.range(1)));
  if (!compressor.Valid()) return state.SkipWithError("libdeflate_alloc_compressor failed");
  const std::string first = compressor.Zip(json);
  if (auto valid = CheckSingleMember(first, json); !valid) {
    return state.SkipWithError(valid.error().Text().c_str());
  }
  for (auto _ : state) {
    auto zipped = compressor.Zip(json);
    benchmark::DoNotOptimize(zipped.data());
  }
  Report(state, json, first.size());
}
BENCHMARK(BM_Gzip_Libdeflate)->ArgsProduct({{0, 10, 100, 1000}, {9, 12}});

// Level 9 with a compressor made and freed for each reply, as a drop-in zipData would.
void BM_Gzip_LibdeflateFresh9(benchmark::State& state) {
  const std::string& json = ReplyJson(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    Compressor compressor(9);
    const std::string zipped = compressor.Zip(json);
    size = zipped.size();
    benchmark::DoNotOptimize(zipped.data());
  }
  Report(state, json, size);
}
BENCHMARK(BM_Gzip_LibdeflateFresh9)->Apply(MessageCounts);

#endif

}  // namespace
}  // namespace tellora::bench
