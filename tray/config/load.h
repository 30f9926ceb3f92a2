// Loading the tray configuration file, and fetching the icons it names by web address
// into the per-user resource folder.
// Thread-safety: the functions keep no state; they may run on any thread, and the
// downloads run one after the other on the calling thread.
#pragma once

#include <functional>
#include <string>

#include "common/error/error.h"
#include "common/log/log.h"
#include "tray/config/configuration.h"
#include "tray/config/download.h"

namespace tellora::tray::config {

// Saves `url` as `fileName`; DownloadFile in production.
using Downloader = std::function<Status(const std::string& url, const std::string& fileName)>;

// For IconFile, MacIconFile, IconFileNotification and RebootNotificationIconFile, in this
// order, each value beginning with "http" is downloaded into
// baseFolder/getIconFileName(value), unless that name is empty, "." or "..". Download errors
// are ignored; the record is unchanged.
void postProcess(const std::string& baseFolder, const Configuration& configuration,
                 const Downloader& download = DownloadFile);

// Reads and decodes `configFileName`, then postProcess(baseFolder, ...). Errors: the
// file's open or read error, or the decoding error. Failed icon downloads are logged at
// debug level only.
Result<Configuration> loadConfiguration(const std::string& baseFolder,
                                        const std::string& configFileName, const log::LogPtr& log,
                                        const Downloader& download = DownloadFile);

// loadConfiguration with the per-user resource folder and the configuration file of the
// published resource paths (tray/resources/resource_folders.h).
Result<Configuration> LoadConfiguration(const log::LogPtr& log);

}  // namespace tellora::tray::config
