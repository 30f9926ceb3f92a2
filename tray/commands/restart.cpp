/*
 * Replaces the running tray by starting its own executable again and then ending this instance.
 * The steps that touch the system come in through RestartSystem, so restartApp itself only sets
 * their order, logs under one transaction id and calls quit. An empty function counts as a failed
 * step and does not throw.
 */
#include "common/system/executable.h"
#include "tray/commands/commands.h"
#include "tray/commands/process.h"
#include "tray/common/transaction_id.h"

namespace tellora::tray::commands {

namespace {

// The new copy shows this as its start-up notification.
constexpr const char* kRestartArgument = "Restarted Tellora Tray";

}  // namespace

RestartSystem systemRestart() {
  return RestartSystem{
      .findExecutable = sys::ExecutablePath,
      .start = [](const std::string& program, const std::vector<std::string>& args) -> Status {
        Result<pid_t> started = startDetached(program, args);
        if (!started) return Fail(started.error());
        return {};
      }};
}

void restartApp(const CommandContext& context, const RestartSystem& system) {
  std::string txn = GetTransactionID();
  if (context.log) context.log->Info(txn, "Starting tellora tray");
  std::optional<std::string> program =
      system.findExecutable ? system.findExecutable() : std::nullopt;
  if (!program) {
    if (context.log) {
      context.log->Error(txn, "RestartAppFailed",
                         "Error while restarting the tray app, could not find the executable "
                         "file. Error: %+v",
                         Error("cannot find executable path"));
    }
  } else if (Status started = system.start ? system.start(*program, {kRestartArgument})
                                           : Fail("no way to start a program");
             !started) {
    if (context.log) {
      context.log->Error(txn, "RestartAppFailed", "error in restarting the tray app %+v",
                         started.error());
    }
  }
  // Quitting comes last because the new copy is started from this process, so for a moment both
  // may be running.
  if (context.quit) context.quit();
}

}  // namespace tellora::tray::commands
