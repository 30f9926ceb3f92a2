// Random (version 4) UUIDs in their 36-character lower-case text form,
// drawn from the cryptographic random source. Thread-safe.
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::uuid {

// Fails only when the random source fails.
Result<std::string> NewRandom();

}  // namespace tellora::uuid
