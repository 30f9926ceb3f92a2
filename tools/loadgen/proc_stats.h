// What the server process costs, read from Linux's /proc: CPU time from /proc/PID/stat
// (utime + stime, in clock ticks) and memory from /proc/PID/status (VmRSS, VmHWM, in KiB).
// The parsers are pure functions over the files' text; ReadServerSample only reads the two
// files. Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/error/error.h"

namespace tellora::tools::loadgen {

struct CpuTicks {
  std::uint64_t user = 0;    // utime
  std::uint64_t system = 0;  // stime

  std::uint64_t Total() const { return user + system; }
  bool operator==(const CpuTicks&) const = default;
};

// A kernel thread has no memory lines, hence optional.
struct MemoryKiB {
  std::optional<std::uint64_t> rss;  // VmRSS: resident now
  std::optional<std::uint64_t> hwm;  // VmHWM: the highest resident size so far

  bool operator==(const MemoryKiB&) const = default;
};

struct ServerSample {
  CpuTicks cpu;
  MemoryKiB memory;
};

// The command name in parentheses may itself hold blanks and parentheses: the fields are
// counted from the last ")".
Result<CpuTicks> ParseStatCpuTicks(std::string_view statText);

// A line present but not "NUMBER kB" is an error; a missing line leaves its field empty.
Result<MemoryKiB> ParseStatusMemory(std::string_view statusText);

// Both files of process `pid`; an error names the file.
Result<ServerSample> ReadServerSample(int pid);

// Clock ticks per second, the unit of CpuTicks.
std::int64_t TicksPerSecond();

}  // namespace tellora::tools::loadgen
