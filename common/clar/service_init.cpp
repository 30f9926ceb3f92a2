/*
 * Keeps the paths a program settles at startup. SetupOsArgs fills them under one lock and the
 * getters return copies taken under the same lock, so a caller never holds a reference into state
 * that a later setup rewrites. Before the first setup the getters return empty strings.
 */
#include "common/clar/service_init.h"

#include <filesystem>

namespace tellora::clar {
namespace {

// The result points into `args`, so it is valid only while that vector is unchanged.
const std::string* NonEmptyAt(const std::vector<std::string>& args, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= args.size()) return nullptr;
  const std::string& arg = args[static_cast<std::size_t>(index)];
  return arg.empty() ? nullptr : &arg;
}

// "a/b/prog" -> "a/b", "prog" -> ".", "/prog" -> "/", cleaned lexically.
std::string DirectoryOf(const std::string& path) {
  // Normalising "a/b/.." leaves "a/", so the loop strips the slash; its size check keeps a lone
  // "/".
  std::string dir = std::filesystem::path(path).parent_path().lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir.empty() ? "." : dir;
}

}  // namespace

ServiceInit& ServiceInit::Instance() {
  static ServiceInit instance;
  return instance;
}

std::string ServiceInit::GetConfigPath() const {
  std::lock_guard lock(mu_);
  return configFilePath_;
}

std::string ServiceInit::GetExecutablePath() const {
  std::lock_guard lock(mu_);
  return executablePath_;
}

std::string ServiceInit::GetLogFilePath() const {
  std::lock_guard lock(mu_);
  return logFilePath_;
}

void ServiceInit::SetupOsArgs(const std::string& defaultConfig, const std::string& defaultLog,
                              const std::vector<std::string>& args, int configIndex, int logIndex) {
  std::lock_guard lock(mu_);
  configFilePath_ = defaultConfig;
  logFilePath_ = defaultLog;
  configIndex_ = configIndex;
  logIndex_ = logIndex;
  if (const std::string* config = NonEmptyAt(args, configIndex)) configFilePath_ = *config;
  if (const std::string* log = NonEmptyAt(args, logIndex)) logFilePath_ = *log;
  // Without a program path the earlier directory stays, unlike the two paths above, which each
  // call resets.
  if (!args.empty() && !args[0].empty()) executablePath_ = DirectoryOf(args[0]);
}

}  // namespace tellora::clar
