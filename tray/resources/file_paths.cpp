/*
 * Cleans, splits and joins paths purely as text, without looking at the disk; ParentFolder and
 * JoinPath leave the normalising to CleanPath.
 */
#include "tray/resources/file_paths.h"

#include <filesystem>

namespace tellora::tray::resources {

std::string CleanPath(std::string_view path) {
  std::string clean = std::filesystem::path(path).lexically_normal().string();
  // lexically_normal keeps a trailing slash ("a/b/" stays so); the size test spares the root.
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean.empty() ? "." : clean;
}

std::string ParentFolder(std::string_view path) {
  const auto slash = path.rfind('/');
  // The slash is kept so that "/c" gives "/" and not "", which would become ".".
  return CleanPath(slash == std::string_view::npos ? "" : path.substr(0, slash + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty() && name.empty()) return "";
  if (folder.empty()) return CleanPath(name);
  if (name.empty()) return CleanPath(folder);
  return CleanPath(std::string(folder) + "/" + std::string(name));
}

}  // namespace tellora::tray::resources
