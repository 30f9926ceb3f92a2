// Placeholder until the platform watchers land: pop-ups may always appear.
#include "tray/quiet/interruption_state.h"

namespace tellora::tray::quiet {

namespace {

class AlwaysMayInterrupt : public InterruptionState {
 public:
  std::optional<std::string> HoldReason() const override { return std::nullopt; }
  void Subscribe(std::function<void()>) override {}
};

}  // namespace

std::unique_ptr<InterruptionState> MakeInterruptionState(log::LogPtr) {
  return std::make_unique<AlwaysMayInterrupt>();
}

}  // namespace tellora::tray::quiet
