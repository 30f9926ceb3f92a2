// Access to the system's fixed places and programs, shared by the plugin and the tray.
//
// SystemRoot stands for "/": every fixed system path (the LaunchAgents folder,
// the process table's folder, the folders programs are looked up in) is taken
// below it, so tests can point it at a temporary folder. CommandRunner runs a
// program found in its search folders with an argument vector, never through a
// shell, and captures its output.
// Thread-safety: both are immutable values; any thread may use them at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"

namespace tellora::sys {

struct SystemRoot {
  std::filesystem::path Folder = "/";

  // `absolutePath` (such as "/Library/LaunchAgents") taken below Folder.
  std::filesystem::path Join(std::string_view absolutePath) const;
};

// The folders the system keeps its programs in, below `root`.
std::vector<std::filesystem::path> systemProgramFolders(const SystemRoot& root = {});

class CommandRunner {
 public:
  // Looks programs up in `searchFolders`, in order.
  explicit CommandRunner(std::vector<std::filesystem::path> searchFolders = systemProgramFolders());

  // Runs `command` with `args` and waits for it. Gives its standard output less
  // one trailing line feed; an error when it can't be started or ends with a
  // non-zero status.
  Result<std::string> Run(const std::string& command, const std::vector<std::string>& args) const;

 private:
  Result<std::filesystem::path> Find(const std::string& command) const;

  std::vector<std::filesystem::path> searchFolders_;
};

// Runs `command` through `runner` (see CommandRunner::Run).
Result<std::string> execCommand(const CommandRunner& runner, const std::string& command,
                                const std::vector<std::string>& args);

}  // namespace tellora::sys
