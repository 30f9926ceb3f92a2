#include "tray/src/log_location.h"

namespace tellora::tray::app {

// Where the Console application shows a user's own logs.
std::string TrayLogFile(std::string_view homeFolder, std::string_view /*stateHome*/) {
  while (!homeFolder.empty() && homeFolder.back() == '/') homeFolder.remove_suffix(1);
  return std::string(homeFolder) + "/Library/Logs/Tellora/" + kTrayLogFileName;
}

}  // namespace tellora::tray::app
