/*
 * Derives the tray's folders and configuration path from the program path and home folder,
 * publishes them process-wide and looks files up in them. InitTrayConfig computes the paths,
 * creates the per-user folder and then publishes; a lookup made before anything is published sees
 * no folders and finds nothing. Writers replace the one locked record as a whole and readers take
 * a copy of it.
 */
#include "tray/resources/resource_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "common/log/program.h"
#include "tray/resources/file_paths.h"

namespace tellora::tray::resources {

namespace {

struct Published {
  std::mutex mu;
  ResourcePaths paths;  // guarded by mu
};

// Built on the first call, which C++ makes thread-safe, so static initialisation order does not
// matter.
Published& State() {
  static Published state;
  return state;
}

// The account database first: the tray may be started with another user's environment.
std::string CurrentHomeFolder() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null `found` when the user has no entry, so both are checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    // Copied into the returned string, since pw_dir points into `buffer`.
    return found->pw_dir;
  }
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

std::string CurrentProgramPath() {
  return JoinPath(util::ProgramDirectory(), util::ProgramFileName());
}

// Follows symbolic links: a link to nothing is no resource.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

ResourcePaths ResourcePathsFor(std::string_view programPath, std::string_view homeFolder) {
  // /opt/T/bin/tray gives /opt/T after two steps up, then /opt/T/Resources.
  const std::string appFolder = JoinPath(ParentFolder(ParentFolder(programPath)), "Resources");
  return ResourcePaths{
      .resourcesFolders = {JoinPath(homeFolder, ".TelloraTrayResources"), appFolder},
      .configFileName = JoinPath(appFolder, "configuration.json"),
  };
}

void InitTrayConfig(std::string_view programPath, std::string_view homeFolder) {
  ResourcePaths paths = ResourcePathsFor(programPath, homeFolder);
  std::error_code ignored;
  // The standard library creates each missing folder with mode 0777, masked by umask.
  std::filesystem::create_directories(paths.resourcesFolders.front(), ignored);
  SetResourceFolders(std::move(paths));
}

void InitTrayConfig() { InitTrayConfig(CurrentProgramPath(), CurrentHomeFolder()); }

void SetResourceFolders(ResourcePaths paths) {
  auto& state = State();
  std::lock_guard lock(state.mu);
  state.paths = std::move(paths);
}

ResourcePaths GetResourcePaths() {
  auto& state = State();
  std::lock_guard lock(state.mu);
  return state.paths;
}

Result<std::string> FindResourceFile(std::string_view fileName) {
  // Walks a copy that lives as long as the loop, so the lock is not held during the file checks.
  for (const auto& folder : GetResourcePaths().resourcesFolders) {
    std::string path = JoinPath(folder, fileName);
    if (Exists(path)) return path;
  }
  return Fail("file not found");
}

}  // namespace tellora::tray::resources
