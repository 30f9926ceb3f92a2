#include "plugin/deploy/sessions/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace tellora::plugin::deploy::sessions {

// The system calls themselves: the C library's declarations of them (glibc 2.36) lack C
// linkage for C++ callers.
sys::UniqueFd OpenProcessHandle(pid_t pid) {
  return sys::UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

bool HasEnded(const sys::UniqueFd& handle) {
  if (!handle.Valid()) return false;
  // A process descriptor becomes readable when its process ends.
  pollfd ended{.fd = handle.Get(), .events = POLLIN, .revents = 0};
  int ready = 0;
  do {
    ready = ::poll(&ended, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

int SignalProcess(const sys::UniqueFd& handle, pid_t pid, int signal) {
  long sent = handle.Valid() ? ::syscall(SYS_pidfd_send_signal, handle.Get(), signal, nullptr, 0)
                             : ::kill(pid, signal);
  return sent == 0 ? 0 : errno;
}

}  // namespace tellora::plugin::deploy::sessions
