#include "plugin/deploy/sessions/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace tellora::plugin::deploy::sessions {

namespace {

constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                   IN_MOVE_SELF;

}  // namespace

FolderWatch::FolderWatch(std::string folder) : folder_(std::move(folder)) {}

bool FolderWatch::ChangedSinceLastLook() {
  if (watching_ && !DrainEvents()) return false;
  // The first look, a change, or no watch: watch anew before the caller reads the folder, so
  // that nothing written during the read goes unnoticed; a new watch also follows a folder
  // that was removed and made again.
  watching_ = Watch();
  return true;
}

bool FolderWatch::Watch() {
  inotify_.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!inotify_.Valid()) return false;
  if (::inotify_add_watch(inotify_.Get(), folder_.c_str(), kChanges) < 0) {
    inotify_.Reset();
    return false;
  }
  return true;
}

bool FolderWatch::DrainEvents() {
  alignas(inotify_event) std::array<char, 4096> buffer;
  bool changed = false;
  for (;;) {
    const ssize_t got = ::read(inotify_.Get(), buffer.data(), buffer.size());
    if (got > 0) {
      changed = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN: nothing more waits. Any other failure: the watch can't be trusted.
    return changed || (got < 0 && errno != EAGAIN);
  }
}

}  // namespace tellora::plugin::deploy::sessions
