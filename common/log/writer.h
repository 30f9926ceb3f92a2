// Where log entries go. Each entry reaches the writer in one Write call.
// Thread-safety: implementations must accept concurrent calls, since instances made by
// Log::With share their writer.
#pragma once

#include <memory>
#include <string_view>

#include "common/error/error.h"

namespace tellora::log {

class Writer {
 public:
  virtual ~Writer() = default;
  virtual Status Write(std::string_view entry) = 0;
  virtual Status Close() = 0;
  // Flushes what the writer buffers; most write straight through.
  virtual Status Sync() { return {}; }
};

// `writer` behind a wrapper whose Close does nothing.
std::shared_ptr<Writer> KeepOpen(std::shared_ptr<Writer> writer);

// The standard streams, each a single write(2) per entry; closing them does nothing.
std::shared_ptr<Writer> StdoutWriter();
std::shared_ptr<Writer> StderrWriter();

// Drops everything.
std::shared_ptr<Writer> DiscardWriter();

}  // namespace tellora::log
