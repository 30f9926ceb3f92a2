// Path arithmetic on plain text, the way the tray has always built its folder
// and file names: every result is cleaned ("a//b/./c/../d" -> "a/b/d", no
// trailing "/" except for the root, "." for nothing).
// Stateless functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace tellora::tray::resources {

// `path` in its shortest equivalent form; "." when that is empty.
std::string CleanPath(std::string_view path);

// Everything before the last "/", cleaned: "a/b/c" -> "a/b", "c" -> ".", "/c" -> "/".
std::string ParentFolder(std::string_view path);

// `folder` and `name` joined with "/" and cleaned; an empty part is skipped, and
// both empty give "".
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace tellora::tray::resources
