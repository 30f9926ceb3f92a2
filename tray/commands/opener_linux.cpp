/*
 * Reports only whether xdg-open could be started; its later exit status is not seen here.
 */
#include "tray/commands/commands.h"
#include "tray/commands/process.h"

namespace tellora::tray::commands {

Status openURL(const std::string& address) {
  Result<pid_t> started = startDetached("xdg-open", {address});
  if (!started) return Fail(started.error());
  return {};
}

}  // namespace tellora::tray::commands
