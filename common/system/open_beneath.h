// Opening a file beneath a folder someone else owns (a user's home, read by root) without
// following a symbolic link on the way: a link anywhere below the folder would otherwise let
// the folder's owner hand the reader any file of the system. One file per platform.
// Stateless; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "common/system/unique_fd.h"

namespace tellora::sys {

// Opens `relative` beneath `folder` for reading (close-on-exec; a FIFO is opened without
// waiting, its kind is the caller's to check). `folder` itself is opened as named, links
// followed: its path is the caller's choice, not the folder owner's. A link at any component of
// `relative` is refused ("open <folder>/<relative>: Too many levels of symbolic links"), and so
// is a `relative` that is absolute, empty or has a ".." component.
Result<UniqueFd> OpenBeneath(const std::string& folder, const std::string& relative);

// The same, one component at a time, each opened without following a link: where the kernel
// can't resolve a path without links itself (Linux before 5.6).
Result<UniqueFd> OpenBeneathByComponents(const std::string& folder, const std::string& relative);

// The components of `relative` (empty ones and "." dropped), or the error OpenBeneath gives
// when it is absolute, empty or has a ".." component.
Result<std::vector<std::string_view>> ComponentsBeneath(const std::string& folder,
                                                        std::string_view relative);

}  // namespace tellora::sys
