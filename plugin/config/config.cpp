#include "plugin/config/config.h"

#include "common/json/decode.h"
#include "common/system/file_read.h"

namespace tellora::plugin::config {

namespace {

const ConfigPtr& EmptyConfig() {
  static const ConfigPtr empty = std::make_shared<const Config>();
  return empty;
}

}  // namespace

// Constant-initialised (its constructor is constexpr), so static initialisers elsewhere may
// use it; not marked constinit, which clang with GCC's string rejects.
sConfig SafeConfig;

ConfigPtr sConfig::Get() const {
  std::lock_guard lock(mu_);
  return config_ ? config_ : EmptyConfig();
}

void sConfig::ReplaceConfig(ConfigPtr config) {
  std::lock_guard lock(mu_);
  config_ = std::move(config);
}

std::string sConfig::SConfigPath() const {
  std::lock_guard lock(mu_);
  return configPath_;
}

void sConfig::SetSConfigPath(std::string path) {
  std::lock_guard lock(mu_);
  configPath_ = std::move(path);
}

Result<std::string> readCfgFile(const std::string& path) { return sys::ReadWholeFile(path); }

Result<Config> readConfigFromJSON(const std::string& path, const log::LogPtr& log,
                                  std::string_view txn) {
  Config config;
  auto content = readCfgFile(path);
  Status decoded = content ? json::Decode(*content, config) : Fail(content.error());
  if (!decoded) {
    log->Error(txn, "ReadingConfigFailed", "reading configuration from JSON (%s) failed: %s", path,
               decoded.error());
    return Fail(decoded.error());
  }
  log->Debug(txn, "configuration has been read from JSON (%s) successfully", path);
  return config;
}

Result<ConfigPtr> LoadConfig(const std::string& path, const log::LogPtr& log, std::string_view txn,
                             sConfig& holder) {
  holder.SetSConfigPath(path);
  return ReloadConfig(log, txn, holder);
}

Result<ConfigPtr> ReloadConfig(const log::LogPtr& log, std::string_view txn, sConfig& holder) {
  auto config = readConfigFromJSON(holder.SConfigPath(), log, txn);
  if (!config) return Fail(config.error());
  auto installed = std::make_shared<const Config>(std::move(*config));
  holder.ReplaceConfig(installed);
  return installed;
}

}  // namespace tellora::plugin::config
