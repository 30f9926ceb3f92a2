// A deployment for tests: it touches nothing on the computer, answers from its fields and
// counts the operations asked of it.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "plugin/deploy/deployment.h"

namespace tellora::plugin::deploy::test_support {

class FakeDeployment : public Deployment {
 public:
  bool TrayConfigExists() override { return configExists; }
  Status CreateTrayConfig() override {
    configExists = configAfterCreate;
    return {};
  }
  Result<InstallResult> InstallTelloraTray() override { return installResult; }
  // May run on several threads at once, as the periodic check runs it.
  std::vector<Error> StartTelloraTray() override {
    ++starts;
    return onStart ? onStart() : std::vector<Error>{};
  }
  void AddToAutorun(log::Log&) override { ++autorunAdds; }
  void RemoveFromAutorun(log::Log&) override { ++autorunRemovals; }
  Status UnInstallTelloraTray(log::Log&) override {
    ++uninstalls;
    return uninstallResult;
  }

  bool configExists = false;       // the configuration file, as TrayConfigExists sees it
  bool configAfterCreate = false;  // whether CreateTrayConfig leaves a file
  Result<InstallResult> installResult = InstallResult::kCurrent;
  std::function<std::vector<Error>()> onStart;  // what a start does and gives; nothing when empty
  Status uninstallResult;

  std::atomic<int> starts = 0;
  int autorunAdds = 0;
  int autorunRemovals = 0;
  int uninstalls = 0;
};

}  // namespace tellora::plugin::deploy::test_support
