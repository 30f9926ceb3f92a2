#include "tray/config/load.h"

#include "common/system/file_read.h"
#include "tray/resources/file_paths.h"
#include "tray/resources/resource_folders.h"

namespace tellora::tray::config {

void postProcess(const std::string& baseFolder, const Configuration& configuration,
                 const Downloader& download) {
  for (const std::string* url :
       {&configuration.IconFile, &configuration.MacIconFile, &configuration.IconFileNotification,
        &configuration.RebootNotificationIconFile}) {
    if (!url->starts_with("http")) continue;
    // The name is taken from the address; one that names no file of its own would have the
    // download replace the folder itself or its parent.
    const std::string name = getIconFileName(*url);
    if (name.empty() || name == "." || name == "..") continue;
    // A failed download leaves the icon to be looked up by name, or the default one.
    (void)download(*url, resources::JoinPath(baseFolder, name));
  }
}

Result<Configuration> loadConfiguration(const std::string& baseFolder,
                                        const std::string& configFileName, const log::LogPtr& log,
                                        const Downloader& download) {
  auto text = sys::ReadWholeFile(configFileName);
  if (!text) return Fail(text.error());
  Configuration configuration;
  if (auto decoded = DecodeConfiguration(*text, configuration); !decoded) {
    return Fail(decoded.error());
  }
  postProcess(baseFolder, configuration, [&](const std::string& url, const std::string& file) {
    Status saved = download(url, file);
    if (!saved) log->Debug("", "icon %s not saved as %s: %v", url, file, saved.error());
    return saved;
  });
  return configuration;
}

Result<Configuration> LoadConfiguration(const log::LogPtr& log) {
  const resources::ResourcePaths paths = resources::GetResourcePaths();
  const std::string userFolder = paths.resourcesFolders.empty() ? "" : paths.resourcesFolders[0];
  return loadConfiguration(userFolder, paths.configFileName, log);
}

}  // namespace tellora::tray::config
