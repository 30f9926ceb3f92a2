// macOS: pop-ups may always appear for now. The session's lock and full-screen windows would
// come from the system's session and window APIs; the Focus state cannot be read by an app.
#include "tray/quiet/desktop_watch.h"

namespace tellora::tray::quiet {

namespace {

class AlwaysMayInterrupt : public InterruptionState {
 public:
  std::optional<std::string> HoldReason() const override { return std::nullopt; }
  void Subscribe(std::function<void()>) override {}
};

}  // namespace

std::unique_ptr<InterruptionState> WatchDesktop(NoteLine) {
  return std::make_unique<AlwaysMayInterrupt>();
}

}  // namespace tellora::tray::quiet
