// Whether the person at the screen may be interrupted by a pop-up now, as the desktop tells
// it: a locked screen, an active screen saver, a full-screen window or the desktop's
// do-not-disturb all say "not now". A source that cannot be read says nothing, so a broken or
// missing desktop service never keeps messages back.
//
// One implementation per platform (interruption_state_linux.cpp, interruption_state_mac.cpp),
// chosen by the build and kept in a module of its own (desktop_watch.h); tests use a fake.
//
// Thread-safety: every operation may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/log/log.h"

namespace tellora::tray::quiet {

class InterruptionState {
 public:
  virtual ~InterruptionState() = default;

  // Why pop-ups must wait now, in a few words for the log ("screen locked", "screen saver
  // active", "full-screen window", "do not disturb"); nullopt when they may appear. Answers
  // from what is already known: never waits for a service.
  virtual std::optional<std::string> HoldReason() const = 0;

  // `changed` is called, from any thread, whenever HoldReason's answer may have changed; an
  // empty function ends the calls. It runs under the object's lock: it must be short and must
  // not call Subscribe.
  virtual void Subscribe(std::function<void()> changed) = 0;
};

// The platform's own, from the quiet module beside the program. It starts watching at once and
// stops in its destructor; its lines go to `log`. Null, with one log line, when the module
// cannot be loaded: then nothing is ever held.
std::unique_ptr<InterruptionState> MakeInterruptionState(log::LogPtr log);

}  // namespace tellora::tray::quiet
