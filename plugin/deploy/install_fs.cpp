/*
 * Cleans path texts and runs stat, mkdir and recursive removal on them. makeDirs climbs with
 * folderOf until it meets an existing folder, then creates the missing ones on the way back down.
 */
#include "plugin/deploy/install_fs.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/system/system_error.h"

namespace tellora::plugin::deploy {

namespace {

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string cleanPath(const std::string& path) {
  // Works on the text alone: "a/link/.." becomes "a" even if link points elsewhere.
  std::string clean = std::filesystem::path(path).lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean.empty() ? "." : clean;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return cleanPath(folder.empty() ? name : folder + "/" + name);
}

std::string folderOf(const std::string& path) {
  const std::string clean = cleanPath(path);
  const auto slash = clean.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : clean.substr(0, slash);
}

bool pathMissing(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

Status makeDirs(const std::string& path, mode_t mode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return Fail(sys::SystemError("mkdir", path, ENOTDIR));
  }
  const std::string parent = folderOf(path);
  // folderOf gives "/" and "." back unchanged, which ends the recursion.
  if (parent != path) {
    if (auto made = makeDirs(parent, mode); !made) return made;
  }
  if (::mkdir(path.c_str(), mode) != 0) {
    // Saved first, because the stat in isFolder can overwrite errno.
    const int code = errno;
    // Another process may have created the folder since the stat above; that counts as success.
    if (!isFolder(path)) return Fail(sys::SystemError("mkdir", path, code));
  }
  return {};
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace tellora::plugin::deploy
