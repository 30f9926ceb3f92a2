// Message keys without the queue's 1 ms pause, so benchmarks time the queue's own work: the
// system clock in milliseconds, moved one past the previous key when the clock has not
// advanced (distinct and increasing, as the pause makes them in the plugin).
// Thread-safety: safe from any thread.
#pragma once

#include <memory>

#include "plugin/queue/message_queue.h"

namespace tellora::bench {

std::shared_ptr<plugin::queue::KeySource> PauselessKeys();

}  // namespace tellora::bench
