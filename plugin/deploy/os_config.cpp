/*
 * Derives the tray's paths from its configuration section by putting fixed folders before the
 * configured file names.
 */
#include "plugin/deploy/os_config.h"

#include <filesystem>

namespace tellora::plugin::deploy {

OSConfig getOSConfig(const config::TelloraTray& tray) {
  return OSConfig{
      .DstPath = tray.MacOSDstPath,
      .ExeFilePathInZip = "MacOS/" + tray.ExeFileName,
      .ExeFilePath = "MacOS/" + tray.ExeFileName,
      .ConfigFilePath = "Resources/" + tray.ConfigFileName,
  };
}

std::string baseFolder(const std::string& programPath) {
  // "/opt/p/tool" gives "/opt/p"; a bare "tool" gives an empty text.
  return std::filesystem::path(programPath).parent_path().string();
}

}  // namespace tellora::plugin::deploy
