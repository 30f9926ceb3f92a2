// Transaction ids of the tray's log lines: a fresh random UUID per operation.
// Thread-safe.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/uuid/uuid.h"

namespace tellora::tray {

// A new random (version 4) UUID in text form. Without a working random source the
// tray cannot run safely at all, so a failure ends the process.
inline std::string GetTransactionID() {
  Result<std::string> id = uuid::NewRandom();
  if (!id) {
    std::fprintf(stderr, "tellora tray: no random source: %s\n", id.error().Text().c_str());
    std::abort();
  }
  return *id;
}

}  // namespace tellora::tray
