// Whether the screen saver runs: org.freedesktop.ScreenSaver on the session bus answers
// GetActive and announces each change with ActiveChanged.
#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

namespace {

constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

class ScreenSaver : public ServiceFlag {
 public:
  ScreenSaver(sd_bus* bus, Reporter& reporter)
      : ServiceFlag(bus, reporter, Source::kScreenSaver, kInterface) {}

 private:
  Status Follow() override {
    return Match(activeChanged_,
                 "type='signal',path='/org/freedesktop/ScreenSaver',"
                 "interface='org.freedesktop.ScreenSaver',member='ActiveChanged'");
  }

  void Read() override {
    Ask(NewCall(kPath, kInterface, "GetActive"), [this](sd_bus_message* reply) { Take(reply); });
  }

  void OnSignal(sd_bus_message* signal) override { Take(signal); }

  // GetActive's reply and ActiveChanged carry the same one boolean.
  void Take(sd_bus_message* message) {
    int active = 0;
    if (int r = sd_bus_message_read(message, "b", &active); r < 0) {
      return Unreadable("unexpected answer: " + BusErrorText(r));
    }
    Holds(active != 0);
  }

  Slot activeChanged_;
};

}  // namespace

std::unique_ptr<ServiceFlag> MakeScreenSaver(sd_bus* sessionBus, Reporter& reporter) {
  return std::make_unique<ScreenSaver>(sessionBus, reporter);
}

}  // namespace tellora::tray::quiet
