// The plugin's shutdown flag: one stop request shared by every long-running task.
//
// Each task runs on a std::jthread and makes every wait with the flag's token (a channel
// receive, a Select or a pause; see common/chan), so Set reaches each of them at once,
// whatever it waits for. Set may be called any number of times; only the first does
// anything. The wait group (wait_group.h) is how the caller then waits for the tasks.
// Thread-safety: Token and Set may be called from any task.
#pragma once

#include <stop_token>

namespace tellora::plugin::syncflag {

// The empty value of work queues that carry no data (the reload queue).
struct Token {};

class Flag {
 public:
  std::stop_token Token() const { return source_.get_token(); }
  void Set() { source_.request_stop(); }
  bool IsSet() const { return source_.stop_requested(); }

 private:
  std::stop_source source_;
};

}  // namespace tellora::plugin::syncflag
