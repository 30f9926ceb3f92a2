#include "plugin/deploy/deploy.h"

#include "plugin/app/process_values.h"

namespace tellora::plugin::deploy {

// Until the tray ships with the plugin there is nothing to install, launch or
// register: each operation says so and changes nothing.
namespace {

void SayNothingDeployed(log::Log& logger, std::string_view operation) {
  logger.Debug(app::TransactionID(), "%s: no tray is deployed", operation);
}

}  // namespace

std::function<bool()> TrayConfigExists = [] { return false; };

std::function<Status()> CreateTrayConfig = []() -> Status {
  SayNothingDeployed(*log::Get(), "CreateTrayConfig");
  return {};
};

std::function<Result<InstallResult>()> InstallTelloraTray = []() -> Result<InstallResult> {
  SayNothingDeployed(*log::Get(), "InstallTelloraTray");
  return InstallResult::kCurrent;
};

std::function<std::vector<Error>()> StartTelloraTray = [] {
  SayNothingDeployed(*log::Get(), "StartTelloraTray");
  return std::vector<Error>{};
};

std::function<void(log::Log&)> AddToAutorun = [](log::Log& logger) {
  SayNothingDeployed(logger, "AddToAutorun");
};

std::function<void(log::Log&)> RemoveFromAutorun = [](log::Log& logger) {
  SayNothingDeployed(logger, "RemoveFromAutorun");
};

std::function<Status(log::Log&)> UnInstallTelloraTray = [](log::Log& logger) -> Status {
  SayNothingDeployed(logger, "UnInstallTelloraTray");
  return {};
};

}  // namespace tellora::plugin::deploy
