// What a child process starts with: the standard descriptors the caller sets up, no blocked
// signals and the usual dispositions of the signals a server tends to block or ignore,
// whatever this process did with them. Hand Actions() and Attributes() to posix_spawn or
// posix_spawnp.
// Thread-safety: one object per spawn, used by one thread.
#pragma once

#include <spawn.h>

namespace tellora::sys {

class SpawnSetup {
 public:
  SpawnSetup();
  ~SpawnSetup();
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child's `fd` opened on /dev/null with `flags` (O_RDONLY, O_WRONLY).
  void OpenNull(int fd, int flags);
  // The child's `to` is this process's `from`.
  void Duplicate(int from, int to);

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace tellora::sys
