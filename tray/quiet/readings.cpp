/*
 * Turns one flag per source into a single answer by scanning the flags in enum order, with Set
 * working out the answer before and after its write so that the subscriber is called only on a
 * real change.
 */
#include "tray/quiet/readings.h"

namespace tellora::tray::quiet {

std::string_view ReasonOf(Source source) {
  switch (source) {
    case Source::kSessionLock:
      return "screen locked";
    case Source::kScreenSaver:
      return "screen saver active";
    case Source::kFullScreen:
      return "full-screen window";
    case Source::kNotificationsInhibited:
    case Source::kBannersHidden:
      return "do not disturb";
  }
  return "do not disturb";
}

void Readings::Set(Source source, bool holds) {
  std::lock_guard lock(mu_);
  const std::optional<std::string> before = HoldReasonLocked();
  holds_[static_cast<std::size_t>(source)] = holds;
  // With kFullScreen already holding, setting kBannersHidden leaves the answer at "full-screen
  // window", so nobody is called.
  if (HoldReasonLocked() != before && changed_) changed_();
}

std::optional<std::string> Readings::HoldReason() const {
  std::lock_guard lock(mu_);
  return HoldReasonLocked();
}

void Readings::Subscribe(std::function<void()> changed) {
  std::lock_guard lock(mu_);
  changed_ = std::move(changed);
}

// The caller must hold mu_; taking it again here would deadlock Set and HoldReason, as std::mutex
// is not recursive.
std::optional<std::string> Readings::HoldReasonLocked() const {
  for (std::size_t i = 0; i < kSourceCount; ++i) {
    if (holds_[i]) return std::string(ReasonOf(static_cast<Source>(i)));
  }
  return std::nullopt;
}

}  // namespace tellora::tray::quiet
