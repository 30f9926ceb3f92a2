// Where the tray finds its resource files and its configuration file.
//
// Two folders are searched, in order: the per-user folder (home/.TelloraTrayResources,
// which also receives downloaded icons) and the application's resource folder (two
// levels above the program's path, joined with "Resources"). The configuration file
// is "configuration.json" in the application's folder.
//
// Thread-safety: the paths are process-wide, set once at start by InitTrayConfig (tests
// use SetResourceFolders) and published under a lock; every function may be called
// from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"

namespace tellora::tray::resources {

struct ResourcePaths {
  std::vector<std::string> resourcesFolders;  // lookup order: per-user, then application
  std::string configFileName;
};

// The paths for a program started as `programPath` (argument zero) by a user whose
// home folder is `homeFolder`. Pure.
ResourcePaths ResourcePathsFor(std::string_view programPath, std::string_view homeFolder);

// Publishes ResourcePathsFor(programPath, homeFolder) and creates the per-user folder
// with its parents (0777 before the file-creation mask); a failure to create it is
// ignored.
void InitTrayConfig(std::string_view programPath, std::string_view homeFolder);

// The same with this process's argument zero (as recorded by util::SetProgramPath)
// and the current user's home folder.
void InitTrayConfig();

// Replaces the published paths as they are, creating nothing. For tests.
void SetResourceFolders(ResourcePaths paths);

// A copy of the published paths; empty before initialisation.
ResourcePaths GetResourcePaths();

// The first of folder/fileName, over the resource folders in order, that exists as any
// kind of file system entry; else the error "file not found".
Result<std::string> FindResourceFile(std::string_view fileName);

}  // namespace tellora::tray::resources
