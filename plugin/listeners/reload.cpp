#include "plugin/app/process_values.h"
#include "plugin/listeners/listeners.h"

namespace tellora::plugin::listeners {

Reload::Reload(ReloadQueue reloadChan, log::LogPtr logger, config::ConfigPtr config)
    : reloadChan_(std::move(reloadChan)), logger_(std::move(logger)), config_(std::move(config)) {}

Result<protocol::Response> Reload::Handle(const protocol::Request&) {
  logger_->Info(app::TransactionID(), "received newConfig reload call");
  auto fresh = config::ReloadConfig(logger_, app::TransactionID());
  if (!fresh) return Fail(fresh.error());
  if (auto updated = UpdateLogger(**fresh); !updated) return Fail(updated.error());
  // One waiting token is enough: the client refreshes the tray from the
  // configuration current when it gets to it.
  reloadChan_->TrySend(syncflag::Token{});
  logger_->Info(app::TransactionID(), "send response after reload");
  return CreateResponseBody("RELOADED", "", "", protocol::kStatusOK, "");
}

// New level and service name at once; the log file and its rotation stay as
// they are, because the current writer is handed back after the update.
Status Reload::UpdateLogger(const config::Config& fresh) {
  log::Config settings;
  settings.MaxSize = fresh.MaxLogFileSizeInMB;
  settings.MaxAge = fresh.OldLogFileToKeep;
  settings.ServiceName = app::kServiceName;
  settings.LogLevel = fresh.LogLevel;
  auto writer = logger_->GetWriter();
  auto updated = log::Update(settings);
  if (updated.error) {
    return Fail("logger newConfig update failed with error: " + updated.error->Text());
  }
  updated.log->SetWriter(writer);
  return {};
}

}  // namespace tellora::plugin::listeners
