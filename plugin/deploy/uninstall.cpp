/*
 * Takes the tray off the computer in a fixed order: end its processes, drop the login item, wait,
 * then delete the destination folder. Failing to end the processes is the one failure handed back
 * to the caller.
 */
#include "plugin/deploy/uninstall.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "plugin/app/process_values.h"
#include "plugin/deploy/os_config.h"

namespace tellora::plugin::deploy {

namespace {

// Writes the closing entry on every way out, under the transaction id of the start.
class FinishedEntry {
 public:
  FinishedEntry(log::Log& log, std::string txn) : log_(log), txn_(std::move(txn)) {}
  ~FinishedEntry() { log_.Info(txn_, "Finished UnInstallTelloraTray"); }
  FinishedEntry(const FinishedEntry&) = delete;
  FinishedEntry& operator=(const FinishedEntry&) = delete;

 private:
  log::Log& log_;
  std::string txn_;
};

}  // namespace

void settleAfterKill() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

Status unInstallTelloraTray(processList& p, processManager& m, const config::Config& cfg,
                            log::Log& log, const AutostartInit& initFunc,
                            const std::function<void()>& settle) {
  std::string txn = app::TransactionID();
  log.Info(txn, "Started UnInstallTelloraTray");
  // Declared before the kill step, so its destructor logs the end on the early return too.
  FinishedEntry finished(log, txn);
  OSConfig os = getOSConfig(cfg.TelloraTray);
  if (Status killed = killProcesses(os.ExeFilePath, p, m, log); !killed) return killed;
  removeFromAutorunWithFunc(cfg, os.DstPath, os.ExeFilePath, log, initFunc);
  settle();
  // With an error_code, remove_all doesn't throw filesystem errors; what can't be deleted stays,
  // and success is still returned.
  std::error_code ignored;
  std::filesystem::remove_all(os.DstPath, ignored);
  return {};
}

}  // namespace tellora::plugin::deploy
