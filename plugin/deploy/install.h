// Installing the tray's application bundle from the archive that lies beside the plugin.
//
// installTelloraTray makes sure the bundle at the configured destination holds the archive's
// version: it installs it from scratch when the folder or the executable is missing, replaces
// its files when the top-level "version" entry differs from the installed "version" file, and
// leaves it alone otherwise. Tray processes are ended before anything is written; the tray is
// registered to start at login afterwards.
// Thread-safety: one installation at a time; nothing else may write the bundle meanwhile.
#pragma once

#include <functional>
#include <string>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/config/model.h"
#include "plugin/deploy/deployment.h"
#include "plugin/deploy/process.h"

namespace tellora::plugin::deploy {

// What an installation works with.
struct Installation {
  const config::Config& cfg;  // the tray section names the bundle and the archive
  std::string baseFolder;     // the plugin program's folder, where the archive lies
  processList& processes;     // the tray's processes are ended through these
  processManager& manager;
  log::Log& log;
  std::function<void(log::Log&)> addToAutorun;  // registers the login item
};

// kCurrent, kUpdated or kInstalled; an error stands for kFailed.
Result<InstallResult> installTelloraTray(const Installation& installation);

// "<fileName> does not exist" when the system says so; fine when the path exists, even when it
// can't be examined.
Status checkFile(const std::string& fileName);

// Whether the archive's top-level "version" entry differs, byte for byte, from the file
// "version" in `dstPath`. No such entry, or an unreadable installed file (logged), count as
// different.
Result<bool> compareVersions(const std::string& zipFileName, const std::string& dstPath);

// Writes every entry of the archive below `dstPath`, stopping at the first that fails. On such
// a failure, with `removeOnFailure`, `dstPath` is removed with everything below it.
Status extractArchive(const std::string& zipFileName, const std::string& dstPath,
                      bool removeOnFailure);

// Moves `dstPath`/`exeFileName` aside to its ".bak" name, then extracts the archive over the
// installed files.
Status replaceFiles(const std::string& zipFileName, const std::string& dstPath,
                    const std::string& exeFileName);

// Deletes every file below `path` whose name ends in ".bak" (and is longer than that).
void removeBakFiles(const std::string& path);

}  // namespace tellora::plugin::deploy
