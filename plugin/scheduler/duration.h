// Durations written as a sequence of decimal numbers, each with an optional
// fraction and a unit: "90s", "1h30m", "1.5h", "-2m", "300ms". Units are ns,
// us (or µs), ms, s, m and h; a lone "0" needs no unit.
// Thread-safety: a pure function.
#pragma once

#include <chrono>
#include <string_view>

#include "common/error/error.h"

namespace tellora::plugin::scheduler {

// The duration written in `text`; an error naming the text when it is not one
// or does not fit in 64 bits of nanoseconds.
Result<std::chrono::nanoseconds> ParseDuration(std::string_view text);

}  // namespace tellora::plugin::scheduler
