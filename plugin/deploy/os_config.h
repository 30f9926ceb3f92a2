// Where the tray lives on this platform, derived from the tray section of the
// current plugin configuration, and the folder of the plugin's own program
// (the archive lies beside it). A plain value; build a fresh one for every
// operation so that a reload takes effect.
#pragma once

#include <string>

#include "plugin/config/model.h"

namespace tellora::plugin::deploy {

struct OSConfig {
  std::string DstPath;           // the "Contents" folder of the tray's application bundle
  std::string ExeFilePathInZip;  // the executable's path inside the archive
  std::string ExeFilePath;       // the executable's path below DstPath
  std::string ConfigFilePath;    // the tray configuration file's path below DstPath
};

OSConfig getOSConfig(const config::TelloraTray& tray);

// The folder part of the plugin's program path: where the tray's archive lies.
std::string baseFolder(const std::string& programPath);

}  // namespace tellora::plugin::deploy
