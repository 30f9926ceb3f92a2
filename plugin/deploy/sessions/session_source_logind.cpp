// The session facts from systemd-logind's published state, read through sd-login.
// libsystemd (and the compression and crypto libraries it brings) is loaded only while a
// source exists: sessions are listed now and then, and an idle plugin need not map it.
#include <dlfcn.h>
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

constexpr char kLibrary[] = "libsystemd.so.0";

// The sd-login calls, looked up in the loaded library.
struct SdLogin {
  decltype(&::sd_get_sessions) getSessions = nullptr;
  decltype(&::sd_session_get_uid) getUid = nullptr;
  decltype(&::sd_session_is_active) isActive = nullptr;
  TextGetter getType = nullptr;
  TextGetter getClass = nullptr;
  TextGetter getDisplay = nullptr;
  TextGetter getState = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

class LogindSessions : public SessionSource {
 public:
  LogindSessions() : library_(::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) {
      const char* reason = ::dlerror();
      loadError_ = reason != nullptr ? reason : kLibrary;
      return;
    }
    if (!Find(library_, "sd_get_sessions", calls_.getSessions) ||
        !Find(library_, "sd_session_get_uid", calls_.getUid) ||
        !Find(library_, "sd_session_is_active", calls_.isActive) ||
        !Find(library_, "sd_session_get_type", calls_.getType) ||
        !Find(library_, "sd_session_get_class", calls_.getClass) ||
        !Find(library_, "sd_session_get_display", calls_.getDisplay) ||
        !Find(library_, "sd_session_get_state", calls_.getState)) {
      const char* reason = ::dlerror();
      loadError_ = reason != nullptr ? reason : "a call is missing";
    }
  }
  ~LogindSessions() override {
    if (library_ != nullptr) ::dlclose(library_);
  }
  LogindSessions(const LogindSessions&) = delete;
  LogindSessions& operator=(const LogindSessions&) = delete;

  Result<std::vector<std::string>> SessionIds() override {
    if (!loadError_.empty()) return Fail("sd-login: " + loadError_);
    char** list = nullptr;
    int count = calls_.getSessions(&list);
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
    if (!loadError_.empty()) return Fail("sd-login: " + loadError_);
    SessionFacts facts;
    facts.id = id;
    int result = calls_.getUid(id.c_str(), &facts.uid);
    if (result < 0) return Fail("sd-login: uid: " + SystemText(result));
    facts.type = Read(calls_.getType, id);
    facts.sessionClass = Read(calls_.getClass, id);
    facts.active = calls_.isActive(id.c_str()) > 0;
    facts.display = Read(calls_.getDisplay, id);
    facts.state = Read(calls_.getState, id);
    return facts;
  }

 private:
  void* library_;
  std::string loadError_;
  SdLogin calls_;
};

}  // namespace

std::unique_ptr<SessionSource> systemSessionSource() { return std::make_unique<LogindSessions>(); }

}  // namespace tellora::plugin::deploy::sessions
