// Tests that need another user: a forked child that takes a throw-away uid. Only root can
// change its uid; such tests skip when not root.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tellora::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr int kCouldNotDrop = 100;

// Forks a child that takes uid and gid `id` and exits with what `body` returns. The parent may
// have other threads, so `body` may make async-signal-safe calls only: no allocation, no locks.
template <class Body>
pid_t ForkAs(uid_t id, Body&& body) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
    ::_exit(kCouldNotDrop);
  }
  ::_exit(body());
}

// The child's exit status; -1 when it did not exit normally.
inline int ExitStatus(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tellora::testing
