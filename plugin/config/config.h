// The plugin configuration: reading it from its JSON file and the process-wide
// holder of the current record.
//
// Thread-safety: an sConfig may be used from any thread. Its lock guards the
// current record's reference and the remembered path, and is held only to read
// or replace them. Records are immutable once installed, so a reader keeps a
// consistent view of the record it got even while a reload installs another.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/config/model.h"

namespace tellora::plugin::config {

using ConfigPtr = std::shared_ptr<const Config>;

class sConfig {
 public:
  constexpr sConfig() = default;

  // The current record; an empty one before the first load. Never null.
  ConfigPtr Get() const;
  void ReplaceConfig(ConfigPtr config);

  // The path of the first load, which reloads read again.
  std::string SConfigPath() const;
  void SetSConfigPath(std::string path);

 private:
  mutable std::mutex mu_;
  ConfigPtr config_;        // guarded by mu_; null until the first ReplaceConfig
  std::string configPath_;  // guarded by mu_
};

// The process's holder.
extern sConfig SafeConfig;

// Remembers `path` in the holder, reads the file and installs the record.
Result<ConfigPtr> LoadConfig(const std::string& path, const log::LogPtr& log, std::string_view txn,
                             sConfig& holder = SafeConfig);

// Reads the remembered path again. On success installs the new record; on
// failure the current record stays in force.
Result<ConfigPtr> ReloadConfig(const log::LogPtr& log, std::string_view txn,
                               sConfig& holder = SafeConfig);

// The record in the file at `path`: its first JSON value, decoded. A failure
// writes the error entry "ReadingConfigFailed"; success a debug entry.
Result<Config> readConfigFromJSON(const std::string& path, const log::LogPtr& log,
                                  std::string_view txn);

// The whole content of the file at `path`.
Result<std::string> readCfgFile(const std::string& path);

}  // namespace tellora::plugin::config
