// The desktop's do-not-disturb as the notification server tells it: the Inhibited property of
// org.freedesktop.Notifications, on servers that have one (those without it answer the read
// with an error and so never hold).
#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

class NotificationsInhibited : public ServiceFlag {
 public:
  NotificationsInhibited(sd_bus* bus, Reporter& reporter)
      : ServiceFlag(bus, reporter, Source::kNotificationsInhibited, kService) {}

 private:
  Status Follow() override {
    return Match(propertiesChanged_,
                 "type='signal',path='/org/freedesktop/Notifications',"
                 "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                 "arg0='org.freedesktop.Notifications'");
  }

  void Read() override {
    Ask(NewPropertyGet(kPath, kService, "Inhibited"), [this](sd_bus_message* reply) {
      int inhibited = 0;
      if (int r = sd_bus_message_read(reply, "v", "b", &inhibited); r < 0) {
        return Unreadable("unexpected Inhibited: " + BusErrorText(r));
      }
      Holds(inhibited != 0);
    });
  }

  void OnSignal(sd_bus_message* signal) override {
    auto news = ReadPropertyNews(signal, kService, "Inhibited");
    if (!news) return Unreadable(news.error().Text());
    if (news->value) Holds(*news->value);
    if (news->invalidated) Read();
  }

  Slot propertiesChanged_;
};

}  // namespace

std::unique_ptr<ServiceFlag> MakeNotificationsInhibited(sd_bus* sessionBus, Reporter& reporter) {
  return std::make_unique<NotificationsInhibited>(sessionBus, reporter);
}

}  // namespace tellora::tray::quiet
