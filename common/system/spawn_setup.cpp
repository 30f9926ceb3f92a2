/*
 * Collects the descriptor actions and signal settings for one posix_spawn in two system objects
 * that live as long as the instance.
 */
#include "common/system/spawn_setup.h"

#include <signal.h>

#include <initializer_list>

namespace tellora::sys {

SpawnSetup::SpawnSetup() {
  ::posix_spawn_file_actions_init(&actions_);
  ::posix_spawnattr_init(&attributes_);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // A signal ignored here would stay ignored across the exec, so these are set back to their
  // defaults explicitly.
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) {
    sigaddset(&defaults, signal);
  }
  ::posix_spawnattr_setsigmask(&attributes_, &none);
  ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
  ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

SpawnSetup::~SpawnSetup() {
  ::posix_spawnattr_destroy(&attributes_);
  ::posix_spawn_file_actions_destroy(&actions_);
}

void SpawnSetup::OpenNull(int fd, int flags) {
  ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0);
}

void SpawnSetup::Duplicate(int from, int to) {
  ::posix_spawn_file_actions_adddup2(&actions_, from, to);
}

}  // namespace tellora::sys
