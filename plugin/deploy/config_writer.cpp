#include "plugin/deploy/config_writer.h"

#include <unistd.h>

#include <cerrno>

#include "plugin/app/process_values.h"
#include "plugin/config/config.h"
#include "plugin/deploy/install_fs.h"
#include "plugin/deploy/os_config.h"
#include "plugin/queue/durable_file.h"

namespace tellora::plugin::deploy {

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

std::string configFilePath() {
  const OSConfig os = getOSConfig(config::SafeConfig.Get()->TelloraTray);
  return joinPath(os.DstPath, os.ConfigFilePath);
}

Status removeConfig(const std::string& path, log::Log& log, const std::string& txn) {
  if (!pathExists(path)) return {};
  log.Info(txn, "removing tellora tray config file");
  if (::unlink(path.c_str()) != 0) {
    const int code = errno;
    return Fail(systemError("remove", path, code));
  }
  return {};
}

}  // namespace

Status createTrayConfig() {
  const log::LogPtr logger = log::Get();
  const std::string txn = app::TransactionID();
  logger->Info(txn, "creating tellora tray config");
  const std::string source = config::SafeConfig.Get()->TelloraTray.ConfigSource;
  const std::string path = configFilePath();
  if (source.empty()) return removeConfig(path, *logger, txn);

  (void)makeDirs(folderOf(path), kFolderMode);  // a failure shows when the file is written
  auto content = decode(source, *logger);
  if (!content) {
    logger->Error(txn, "DecodeConfigFailed", "failed in decode/unzip the config %+v",
                  content.error());
    return Fail(content.error());
  }
  logger->Info(txn, "updating tellora tray config file");
  if (auto written = queue::WriteFileDurably(path, *content, kFileMode); !written) {
    return Fail(written.error());
  }
  return {};
}

bool trayConfigExists() { return pathExists(configFilePath()); }

}  // namespace tellora::plugin::deploy
