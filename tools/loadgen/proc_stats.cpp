/*
 * Reads a process's CPU time and memory from /proc. ReadServerSample loads the stat and status
 * files as text and hands each to its own parser. The parsers work on text alone, so they can be
 * used without a live process. The first failure ends the sample, so a caller gets both CPU time
 * and memory or an error.
 */
#include "tools/loadgen/proc_stats.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tellora::tools::loadgen {
namespace {

// utime and stime are fields 14 and 15 of the line; after the command name (field 2) the
// state is field 3, so they are the 12th and 13th words after ")".
constexpr std::size_t kUtimeAfterName = 11;
// As an index from 0, field f sits at f - 3, because the state, field 3, comes first: 15 - 3 = 12.
constexpr std::size_t kStimeAfterName = 12;

// The words are views into `text`, so the text must outlive them. Runs of separators count as one,
// and blank text gives no words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t\n", at);
    if (at == std::string_view::npos) return words;
    // The last word may have no separator after it; min then turns npos into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
}

// Accepts a word only if all of it is a decimal number that fits: "12x", "-1" and values beyond 64
// bits give nullopt.
std::optional<std::uint64_t> Number(std::string_view word) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// "  1234 kB" -> 1234.
Result<std::uint64_t> KiBValue(std::string_view key, std::string_view value) {
  const std::vector<std::string_view> words = Words(value);
  const std::optional<std::uint64_t> number = words.empty() ? std::nullopt : Number(words[0]);
  if (words.size() != 2 || words[1] != "kB" || !number) {
    return Fail(std::string(key) + ": not a size in kB: \"" + std::string(value) + "\"");
  }
  return *number;
}

Result<std::string> ReadWhole(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file is
  // reported as unreadable, just like a missing one.
  if (!(text << file.rdbuf())) return Fail("read " + path + ": cannot read");
  return text.str();
}

}  // namespace

Result<CpuTicks> ParseStatCpuTicks(std::string_view statText) {
  const std::size_t open = statText.find('(');
  // The command name may itself contain spaces and parentheses, so it ends at the last ")": in "7
  // (a) b) S 1" the words after the name begin with "S".
  const std::size_t close = statText.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return Fail("stat: no command name in parentheses");
  }
  const std::vector<std::string_view> words = Words(statText.substr(close + 1));
  // Index 12 must exist, so at least 13 words are needed.
  if (words.size() <= kStimeAfterName) return Fail("stat: too few fields");
  const std::optional<std::uint64_t> user = Number(words[kUtimeAfterName]);
  const std::optional<std::uint64_t> system = Number(words[kStimeAfterName]);
  if (!user || !system) return Fail("stat: utime or stime is not a number");
  return CpuTicks{*user, *system};
}

// A missing key leaves its field empty and is no error, but a key that is present with a malformed
// value fails the whole parse.
Result<MemoryKiB> ParseStatusMemory(std::string_view statusText) {
  MemoryKiB memory;
  std::size_t at = 0;
  while (at < statusText.size()) {
    const std::size_t end = std::min(statusText.find('\n', at), statusText.size());
    const std::string_view line = statusText.substr(at, end - at);
    // May step one past the end when the last line has no newline; the loop condition then ends
    // the loop.
    at = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    std::optional<std::uint64_t>* field = key == "VmRSS"   ? &memory.rss
                                          : key == "VmHWM" ? &memory.hwm
                                                           : nullptr;
    // Skipped before the value is parsed, since the other lines needn't hold sizes in kB.
    if (field == nullptr) continue;
    Result<std::uint64_t> value = KiBValue(key, line.substr(colon + 1));
    if (!value) return Fail(value.error());
    *field = *value;
  }
  return memory;
}

Result<ServerSample> ReadServerSample(int pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/";
  Result<std::string> stat = ReadWhole(folder + "stat");
  if (!stat) return Fail(stat.error());
  Result<CpuTicks> cpu = ParseStatCpuTicks(*stat);
  // The parser's error doesn't know the file, so the path is added here; errors from ReadWhole
  // already name it.
  if (!cpu) return Fail(Error::Wrap(cpu.error(), folder + "stat"));
  Result<std::string> status = ReadWhole(folder + "status");
  if (!status) return Fail(status.error());
  Result<MemoryKiB> memory = ParseStatusMemory(*status);
  if (!memory) return Fail(Error::Wrap(memory.error(), folder + "status"));
  return ServerSample{*cpu, *memory};
}

std::int64_t TicksPerSecond() {
  const long ticks = ::sysconf(_SC_CLK_TCK);
  // sysconf returns -1 on failure; 100 is the usual tick rate on Linux, and a positive result
  // keeps a division by it valid.
  return ticks > 0 ? ticks : 100;
}

}  // namespace tellora::tools::loadgen
