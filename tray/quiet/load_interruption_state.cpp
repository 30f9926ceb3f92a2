// MakeInterruptionState: the platform's watcher from the quiet module, loaded on first use.
#include "tray/modules/module.h"
#include "tray/quiet/desktop_watch.h"
#include "tray/quiet/interruption_state.h"

namespace tellora::tray::quiet {

namespace {

constexpr char kTransaction[] = "quiet";

}  // namespace

std::unique_ptr<InterruptionState> MakeInterruptionState(log::LogPtr log) {
  // The symbol comes back untyped, so a failed load is the one error that can be told apart here.
  auto entry = modules::LoadModuleSymbol(modules::kQuietModule, kWatchDesktopEntry);
  if (!entry) {
    log->Info(kTransaction, "quiet delivery: nothing is watched (%v); messages are never held",
              entry.error());
    return nullptr;
  }
  std::unique_ptr<InterruptionState> watch;
  // Captures `log` by value, because the watcher keeps the note and writes through it long after
  // this call has returned.
  const NoteLine note = [log](const std::string& line) { log->Info(kTransaction, "%s", line); };
  // The entry returns nothing and fills `watch` through the pointer. The cast holds only while the
  // entry has exactly this type.
  reinterpret_cast<WatchDesktopEntry> (*entry)(note, &watch);
  return watch;
}

}  // namespace tellora::tray::quiet
