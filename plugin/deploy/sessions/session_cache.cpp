#include "plugin/deploy/sessions/session_cache.h"

#include <algorithm>

namespace tellora::plugin::deploy::sessions {

SessionCache::SessionCache(std::function<SessionList()> read, std::function<bool()> changed)
    : read_(std::move(read)), changed_(std::move(changed)) {}

SessionList SessionCache::Sessions() {
  std::lock_guard lock(mu_);
  // Asked first, every time: a change seen while a kept list is missing still counts once.
  const bool changed = changed_();
  if (kept_ && !changed) return *kept_;
  kept_.reset();
  SessionList list = read_();
  if (!HasError(list)) kept_ = *list;
  return list;
}

bool SessionCache::HasError(const SessionList& list) {
  return !list || std::any_of(list->begin(), list->end(),
                              [](const Result<UserSession>& session) { return !session; });
}

}  // namespace tellora::plugin::deploy::sessions
