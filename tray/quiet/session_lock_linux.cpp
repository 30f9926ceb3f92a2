// Whether the tray's own login session is locked: logind's LockedHint of that session, on the
// system bus. The session is the one the launcher names in XDG_SESSION_ID, else the one this
// process belongs to.
#include <stdlib.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

namespace {

constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";

Result<std::string> OwnSessionId() {
  if (const char* id = ::getenv("XDG_SESSION_ID"); id != nullptr && *id != '\0') return id;
  char* id = nullptr;
  if (int r = sd_pid_get_session(::getpid(), &id); r < 0) {
    return Fail("no login session: " + BusErrorText(r));
  }
  std::string session(id);
  ::free(id);
  return session;
}

class SessionLock : public ServiceFlag {
 public:
  SessionLock(sd_bus* bus, Reporter& reporter)
      : ServiceFlag(bus, reporter, Source::kSessionLock, "org.freedesktop.login1") {}

 private:
  Status Follow() override {
    auto id = OwnSessionId();
    if (!id) return Fail(id.error());
    sessionId_ = *id;
    // The session's path is known only once logind has answered, so every session's changes
    // arrive and OnSignal keeps this one's; they are rare.
    return Match(propertiesChanged_,
                 "type='signal',path_namespace='/org/freedesktop/login1/session',"
                 "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                 "arg0='org.freedesktop.login1.Session'");
  }

  void Read() override {
    Ask(GetSessionCall(), [this](sd_bus_message* reply) {
      const char* path = nullptr;
      if (int r = sd_bus_message_read(reply, "o", &path); r < 0) {
        return Unreadable("unexpected GetSession answer: " + BusErrorText(r));
      }
      sessionPath_ = path;
      ReadLockedHint();
    });
  }

  Result<Message> GetSessionCall() {
    auto call = NewCall("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSession");
    if (!call) return call;
    if (int r = sd_bus_message_append(call->get(), "s", sessionId_.c_str()); r < 0) {
      return Fail("asking for session " + sessionId_ + ": " + BusErrorText(r));
    }
    return call;
  }

  void ReadLockedHint() {
    Ask(NewPropertyGet(sessionPath_.c_str(), kSessionInterface, "LockedHint"),
        [this](sd_bus_message* reply) {
          int locked = 0;
          if (int r = sd_bus_message_read(reply, "v", "b", &locked); r < 0) {
            return Unreadable("unexpected LockedHint: " + BusErrorText(r));
          }
          Holds(locked != 0);
        });
  }

  void OnSignal(sd_bus_message* signal) override {
    const char* path = sd_bus_message_get_path(signal);
    if (sessionPath_.empty() || path == nullptr || sessionPath_ != path) return;
    auto news = ReadPropertyNews(signal, kSessionInterface, "LockedHint");
    if (!news) return Unreadable(news.error().Text());
    if (news->value) Holds(*news->value);
    if (news->invalidated) ReadLockedHint();
  }

  std::string sessionId_;
  std::string sessionPath_;  // empty until logind has named it
  Slot propertiesChanged_;
};

}  // namespace

std::unique_ptr<ServiceFlag> MakeSessionLock(sd_bus* systemBus, Reporter& reporter) {
  return std::make_unique<SessionLock>(systemBus, reporter);
}

}  // namespace tellora::tray::quiet
