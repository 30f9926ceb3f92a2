// The tray's login item: a LaunchAgent property list for all users, written
// to and deleted from the computer-wide LaunchAgents folder, and the rules for
// registering and removing it from the plugin configuration.
// Thread-safety: an autostartApp keeps no state beyond its settings; the file
// is read each time. Concurrent Enable/Disable on one file race like any file
// writes, so callers run them from one task.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/config/model.h"
#include "plugin/deploy/command.h"

namespace tellora::plugin::deploy {

class autostartApp {
 public:
  virtual ~autostartApp() = default;
  // Whether the property list file exists.
  virtual bool IsEnabled() = 0;
  // Writes the property list file (creating its folder when missing).
  virtual Status Enable() = 0;
  // Deletes the property list file.
  virtual Status Disable() = 0;
};

// Builds the login item of the tray installed in `dstPath` with its executable
// `exeFileName` below it.
using AutostartInit = std::function<std::unique_ptr<autostartApp>(const std::string& dstPath,
                                                                  const std::string& exeFileName)>;

// The login item in /Library/LaunchAgents.
std::unique_ptr<autostartApp> initAutostartApp(const std::string& dstPath,
                                               const std::string& exeFileName);
// The same with the LaunchAgents folder taken below `root`.
AutostartInit initAutostartAppBelow(SystemRoot root);

// Writes the login item unless it exists, when the tray's AddToAutorun is set
// and its ConfigSource is not empty. Failures are logged, not given.
void addToAutorunWithFunc(const config::Config& cfg, const std::string& dstPath,
                          const std::string& exeFileName, log::Log& log,
                          const AutostartInit& initFunc);
// Deletes an existing login item when the tray's AddToAutorun is set.
void removeFromAutorunWithFunc(const config::Config& cfg, const std::string& dstPath,
                               const std::string& exeFileName, log::Log& log,
                               const AutostartInit& initFunc);

// The same with the place of `cfg`'s tray (its OSConfig).
void addToAutorunWithLogAndFunc(const config::Config& cfg, log::Log& log,
                                const AutostartInit& initFunc);
void removeFromAutorunWithLogAndFunc(const config::Config& cfg, log::Log& log,
                                     const AutostartInit& initFunc);

}  // namespace tellora::plugin::deploy
