/*
 * Completes the line first, then writes and flushes it under one process-wide lock, so piped
 * output is not delayed.
 */
#include "tools/agentsim/console.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace tellora::agentsim {

void Print(std::string_view text) {
  static std::mutex mutex;
  std::string line(text);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tellora::agentsim
