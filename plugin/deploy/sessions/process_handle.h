// A process descriptor (Linux's pidfd): it names one process, never another that takes the
// same id after it ended. Kept from a launch, it tells whether that process still runs.
// Stateless functions; safe from any thread.
#pragma once

#include <sys/types.h>

#include "common/system/unique_fd.h"

namespace tellora::plugin::deploy::sessions {

// The descriptor of process `pid`; not valid where the system has none (Linux before 5.3) or
// the process is gone. The caller makes sure `pid` names the process it means: its own
// child, or one an unreaped child of its own holds.
sys::UniqueFd OpenProcessHandle(pid_t pid);

// Whether the process of `handle` has ended; false for a handle that is not valid.
bool HasEnded(const sys::UniqueFd& handle);

// Sends `signal` through `handle`, or to `pid` when the handle is not valid (the caller then
// makes sure the id is still the process's). 0, or the errno of the failure.
int SignalProcess(const sys::UniqueFd& handle, pid_t pid, int signal);

}  // namespace tellora::plugin::deploy::sessions
