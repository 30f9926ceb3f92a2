/*
 * Looks for an equal message among the kept ones; a miss is compressed and put in front, pushing
 * out the last when the list is full.
 */
#include "plugin/uiserver/reply_cache.h"

#include <algorithm>

#include "plugin/uiserver/gzip.h"

namespace tellora::plugin::uiserver {

const Result<std::string>& ReplyCache::Zipped(model::UIMessage message) {
  const auto found = std::find_if(kept_.begin(), kept_.end(),
                                  [&](const Kept& kept) { return kept.message == message; });
  if (found != kept_.end()) {
    // Relinks the node without copying, so the reply stays at the same address.
    kept_.splice(kept_.begin(), kept_, found);
    return kept_.front().zipped;
  }
  Result<std::string> zipped = zipData(model::EncodeUIMessage(message));
  if (kept_.size() == kKept) kept_.pop_back();
  kept_.push_front({std::move(message), std::move(zipped)});
  return kept_.front().zipped;
}

}  // namespace tellora::plugin::uiserver
