#include "plugin/uiserver/reply_cache.h"

#include "plugin/uiserver/gzip.h"

namespace tellora::plugin::uiserver {

const Result<std::string>& ReplyCache::Zipped(model::UIMessage message) {
  if (last_ && *last_ == message) return zipped_;
  zipped_ = zipData(model::EncodeUIMessage(message));
  last_ = std::move(message);
  return zipped_;
}

}  // namespace tellora::plugin::uiserver
