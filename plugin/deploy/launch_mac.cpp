/*
 * Lists the logged-in users, looks up each one's numeric id and has launchctl open the bundle
 * under it. Only a failed listing ends the work early; later failures are collected in user order,
 * and an empty result means that all starts succeeded.
 */
#include <filesystem>

#include "plugin/app/process_values.h"
#include "plugin/deploy/launch.h"
#include "plugin/deploy/os_config.h"

namespace tellora::plugin::deploy {

std::string bundleFolder(const std::string& dstPath) {
  // Without this, parent_path would turn "/A/T.app/Contents/" into "/A/T.app/Contents", not
  // "/A/T.app".
  std::string contents = dstPath;
  while (contents.size() > 1 && contents.back() == '/') contents.pop_back();
  return std::filesystem::path(contents).parent_path().string();
}

std::vector<Error> startTelloraTray(const CommandRunner& runner, userAccounts& users,
                                    const config::Config& cfg, log::Log& log) {
  Result<std::vector<std::string>> names = getLoggedInUsers(runner);
  if (!names) return {names.error()};
  std::string bundle = bundleFolder(getOSConfig(cfg.TelloraTray).DstPath);
  std::vector<Error> errors;
  for (const std::string& name : *names) {
    Result<uid_t> uid = users.LookupUid(name);
    if (!uid) {
      errors.push_back(uid.error());
      continue;
    }
    log.Info(app::TransactionID(), "Starting %s for user %s...", bundle, name);
    Result<std::string> started =
        execCommand(runner, "launchctl", {"asuser", std::to_string(*uid), "open", bundle});
    if (!started) errors.push_back(started.error());
  }
  return errors;
}

}  // namespace tellora::plugin::deploy
