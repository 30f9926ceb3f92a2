// The session facts from systemd-logind's published state, read through sd-login.
#include <systemd/sd-login.h>

#include <cstdlib>
#include <cstring>

#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

namespace {

std::string SystemText(int negativeErrno) { return std::strerror(-negativeErrno); }

// A text sd-login hands over with malloc; empty when it has none for the session.
std::string TakeText(int result, char* text) {
  std::string value = result >= 0 && text != nullptr ? text : "";
  std::free(text);
  return value;
}

using TextGetter = int (*)(const char*, char**);

std::string Read(TextGetter getter, const std::string& id) {
  char* text = nullptr;
  int result = getter(id.c_str(), &text);
  return TakeText(result, text);
}

class LogindSessions : public SessionSource {
 public:
  Result<std::vector<std::string>> SessionIds() override {
    char** list = nullptr;
    int count = ::sd_get_sessions(&list);
    if (count < 0) return Fail("sd-login: list sessions: " + SystemText(count));
    std::vector<std::string> ids;
    for (int i = 0; list != nullptr && i < count; ++i) {
      ids.emplace_back(list[i]);
      std::free(list[i]);
    }
    std::free(list);
    return ids;
  }

  // Only the user id is required: a session that doesn't state the others lacks them.
  Result<SessionFacts> Facts(const std::string& id) override {
    SessionFacts facts;
    facts.id = id;
    int result = ::sd_session_get_uid(id.c_str(), &facts.uid);
    if (result < 0) return Fail("sd-login: uid: " + SystemText(result));
    facts.type = Read(::sd_session_get_type, id);
    facts.sessionClass = Read(::sd_session_get_class, id);
    facts.active = ::sd_session_is_active(id.c_str()) > 0;
    facts.display = Read(::sd_session_get_display, id);
    facts.state = Read(::sd_session_get_state, id);
    return facts;
  }
};

}  // namespace

std::unique_ptr<SessionSource> systemSessionSource() { return std::make_unique<LogindSessions>(); }

}  // namespace tellora::plugin::deploy::sessions
