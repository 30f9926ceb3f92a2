#include "tray/src/log_location.h"

namespace tellora::tray::app {

namespace {

std::string WithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

}  // namespace

std::string TrayLogFile(std::string_view homeFolder, std::string_view stateHome) {
  const std::string folder = stateHome.starts_with('/')
                                 ? WithoutTrailingSlashes(stateHome)
                                 : WithoutTrailingSlashes(homeFolder) + "/.local/state";
  return folder + "/tellora/" + kTrayLogFileName;
}

}  // namespace tellora::tray::app
