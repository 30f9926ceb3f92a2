// The compressed reply last built, kept with the message it was built from. Trays poll every
// second and the queue seldom changes between polls, so most replies are the very bytes sent
// just before: those are sent again instead of being encoded and compressed anew.
//
// Thread-safety: one cache per serving task; not shared.
#pragma once

#include <optional>
#include <string>

#include "common/error/error.h"
#include "model/tellora/ui_event.h"

namespace tellora::plugin::uiserver {

class ReplyCache {
 public:
  // The gzip member of the encoded `message` (zipData(EncodeUIMessage(message))), built only
  // when `message` differs from the one before. Valid until the next call.
  const Result<std::string>& Zipped(model::UIMessage message);

 private:
  std::optional<model::UIMessage> last_;
  Result<std::string> zipped_;
};

}  // namespace tellora::plugin::uiserver
