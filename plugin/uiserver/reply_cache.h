// The compressed replies last built, each kept with the message it was built from. Trays poll
// every second and the queue seldom changes between polls, so most replies are the very bytes
// sent a moment before: those are sent again instead of being encoded and compressed anew.
// When new messages arrive, the trays that have seen them and those that have not yet get two
// different replies in turn; keeping a few covers that without compressing either again.
//
// Thread-safety: one cache per serving task; not shared.
#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "common/error/error.h"
#include "model/tellora/ui_event.h"

namespace tellora::plugin::uiserver {

class ReplyCache {
 public:
  // How many replies are kept, the most recently used first.
  static constexpr std::size_t kKept = 4;

  // The gzip member of the encoded `message` (zipData(EncodeUIMessage(message))), built only
  // when no kept reply was built from an equal message. Valid until the next call.
  const Result<std::string>& Zipped(model::UIMessage message);

 private:
  struct Kept {
    model::UIMessage message;
    Result<std::string> zipped;
  };
  std::list<Kept> kept_;
};

}  // namespace tellora::plugin::uiserver
