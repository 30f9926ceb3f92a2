/*
 * Keeps the tray's configuration file in step with ConfigSource. createTrayConfig either removes
 * the file, when the source is empty, or decodes the source completely and only then replaces the
 * file. trayConfigExists looks at the same path, which both get from configFilePath, so writing
 * and checking can't drift apart.
 */
#include "plugin/deploy/config_writer.h"

#include <unistd.h>

#include <cerrno>

#include "common/system/durable_file.h"
#include "common/system/system_error.h"
#include "plugin/app/process_values.h"
#include "plugin/deploy/install_fs.h"
#include "plugin/deploy/os_config.h"

namespace tellora::plugin::deploy {

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

std::string configFilePath(const config::Config& cfg) {
  const OSConfig os = getOSConfig(cfg.TelloraTray);
  return joinPath(os.DstPath, os.ConfigFilePath);
}

// A file that is already gone counts as success, so repeated calls with an empty source do no
// harm.
Status removeConfig(const std::string& path, log::Log& log, const std::string& txn) {
  if (!pathExists(path)) return {};
  log.Info(txn, "removing tellora tray config file");
  if (::unlink(path.c_str()) != 0) {
    // Saved at once, since building the message could change errno.
    const int code = errno;
    return Fail(sys::SystemError("remove", path, code));
  }
  return {};
}

}  // namespace

Status createTrayConfig(const config::Config& cfg, log::Log& log) {
  const std::string txn = app::TransactionID();
  log.Info(txn, "creating tellora tray config");
  const std::string& source = cfg.TelloraTray.ConfigSource;
  const std::string path = configFilePath(cfg);
  // Handled before makeDirs, so an empty source creates no folders.
  if (source.empty()) return removeConfig(path, log, txn);

  (void)makeDirs(folderOf(path), kFolderMode);  // a failure shows when the file is written
  auto content = decode(source, log);
  if (!content) {
    log.Error(txn, "DecodeConfigFailed", "failed in decode/unzip the config %+v", content.error());
    return Fail(content.error());
  }
  log.Info(txn, "updating tellora tray config file");
  if (auto written = sys::WriteFileDurably(path, *content, kFileMode); !written) {
    return Fail(written.error());
  }
  return {};
}

bool trayConfigExists(const config::Config& cfg) { return pathExists(configFilePath(cfg)); }

}  // namespace tellora::plugin::deploy
