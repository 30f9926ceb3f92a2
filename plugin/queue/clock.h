// Readings of the system clock: message keys and the stamps of NewEventWithTime always come
// from it, whatever TimeSource the queue has.
// Thread-safety: pure readings of the clock.
#pragma once

#include <cstdint>

namespace tellora::plugin::queue {

std::int64_t SystemMillis();

}  // namespace tellora::plugin::queue
