// Tells whether anything in one folder changed since the last look, through inotify: a look
// costs one non-blocking read. Watches the folder itself for entries created, removed,
// renamed or written, and for the folder being removed or moved (the watch is then set up
// again at the next look).
// Thread-safety: one caller at a time.
#pragma once

#include <string>

#include "common/system/unique_fd.h"

namespace tellora::plugin::deploy::sessions {

class FolderWatch {
 public:
  explicit FolderWatch(std::string folder);

  // True at the first look, after any change, and whenever the folder can't be watched
  // (missing, no inotify): a caller that can't know must assume a change.
  bool ChangedSinceLastLook();

 private:
  bool Watch();
  // Drains the pending events; true when there were any, or the watch ended.
  bool DrainEvents();

  const std::string folder_;
  sys::UniqueFd inotify_;
  bool watching_ = false;
};

}  // namespace tellora::plugin::deploy::sessions
