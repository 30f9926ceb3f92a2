// The floor of a queue save: the same bytes written the way the plugin writes its queue file
// (sys::WriteFileDurably: a temporary file beside the target, synced, renamed over it, the
// folder synced), with no queue, encoding or request work around it.
// Thread-safety: TimeDurableWrites blocks its caller and shares nothing; its CPU figure is the
// whole process's, so nothing else should run in the process meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"

namespace tellora::bench {

struct DurableWriteCost {
  std::int64_t cpuMicros = 0;            // user + system time of the process over all writes
  std::vector<std::int64_t> wallMicros;  // one per write, in order
};

// Writes `content` over `target` `count` times, one after the other; the first failure ends
// the run and is returned.
Result<DurableWriteCost> TimeDurableWrites(const std::string& target, std::string_view content,
                                           int count);

}  // namespace tellora::bench
