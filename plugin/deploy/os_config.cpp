#include "plugin/deploy/os_config.h"

#include <filesystem>
#include <mutex>

namespace tellora::plugin::deploy {

namespace {
std::mutex base_mutex;
std::string base_folder;  // guarded by base_mutex
}  // namespace

OSConfig getOSConfig(const config::TelloraTray& tray) {
  return OSConfig{
      .DstPath = tray.MacOSDstPath,
      .ExeFilePathInZip = "MacOS/" + tray.ExeFileName,
      .ExeFilePath = "MacOS/" + tray.ExeFileName,
      .ConfigFilePath = "Resources/" + tray.ConfigFileName,
  };
}

void SetBaseFolder(std::string programPath) {
  std::lock_guard lock(base_mutex);
  base_folder = std::filesystem::path(programPath).parent_path().string();
}

std::string baseFolder() {
  std::lock_guard lock(base_mutex);
  return base_folder;
}

}  // namespace tellora::plugin::deploy
