// What each desktop source last said about interrupting the user, and the answer made of
// them: the first source that holds, in the order below, gives the reason. A source that
// cannot be read is recorded as not holding.
//
// Thread-safety: every operation may be called from any thread. mu_ guards every field; the
// subscriber runs under it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tellora::tray::quiet {

// Listed in the order their reasons win.
enum class Source : std::size_t {
  kSessionLock,             // logind's LockedHint
  kScreenSaver,             // org.freedesktop.ScreenSaver's GetActive
  kFullScreen,              // the active X11 window's _NET_WM_STATE
  kNotificationsInhibited,  // org.freedesktop.Notifications' Inhibited
  kBannersHidden,           // GNOME's show-banners set to false
};
inline constexpr std::size_t kSourceCount = 5;

// "screen locked", "screen saver active", "full-screen window" or "do not disturb".
std::string_view ReasonOf(Source source);

class Readings {
 public:
  // Records what `source` says now; calls the subscriber when the answer changed.
  void Set(Source source, bool holds);

  std::optional<std::string> HoldReason() const;

  // See InterruptionState::Subscribe.
  void Subscribe(std::function<void()> changed);

 private:
  std::optional<std::string> HoldReasonLocked() const;

  mutable std::mutex mu_;
  std::array<bool, kSourceCount> holds_{};  // guarded by mu_; indexed by Source
  std::function<void()> changed_;           // guarded by mu_
};

}  // namespace tellora::tray::quiet
