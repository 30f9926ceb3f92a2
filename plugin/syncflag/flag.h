// The plugin's shutdown flag: an ordered list of stop queues.
//
// A long-running task that must end on shutdown subscribes and ends when a
// token arrives on its stop queue. Set puts one token into every stop queue in
// subscription order. Each queue has room for two tokens and its task takes
// one and ends, and Set is called at most three times in the life of the
// process, so Set never waits.
// Thread-safety: Subscribe and Set may be called from any task; one lock of
// the flag serializes them.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "common/chan/chan.h"

namespace tellora::plugin::syncflag {

struct Token {};
using StopQueue = std::shared_ptr<Chan<Token>>;

class Flag {
 public:
  StopQueue Subscribe();
  void Set();

 private:
  std::mutex mutex_;
  std::vector<StopQueue> queues_;  // guarded by mutex_
};

}  // namespace tellora::plugin::syncflag
