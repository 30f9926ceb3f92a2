// Small file-system steps of the tray installation and the configuration writer, on plain
// path texts. Error texts name the operation, the path and the system's reason, e.g.
// "mkdir /a/b: Permission denied". Stateless; safe from any thread.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/error/error.h"

namespace tellora::plugin::deploy {

// The path without "." and ".." elements, doubled or trailing separators; "." when empty.
std::string cleanPath(const std::string& path);
// `folder` and `name` joined with one separator, cleaned.
std::string joinPath(const std::string& folder, const std::string& name);
// The folder part of `path` ("." when it has none).
std::string folderOf(const std::string& path);

// Whether the system reports that nothing exists at `path` (a broken link counts as missing).
bool pathMissing(const std::string& path);
// Whether `path` can be examined.
bool pathExists(const std::string& path);

// Creates `path` and its missing parents with `mode` (less the umask); an existing folder is
// fine.
Status makeDirs(const std::string& path, mode_t mode);

// Removes `path` with everything below it, without following symbolic links.
void removeTree(const std::string& path);

}  // namespace tellora::plugin::deploy
