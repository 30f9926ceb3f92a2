/*
 * Turns a reply JSON, given or built from a freshly filled queue, into the text and its compressed
 * form, passing on the first error met.
 */
#include "bench/floor_reply.h"

#include "bench/list_reply.h"
#include "plugin/uiserver/gzip.h"
#include "plugin/uiserver/handler.h"

namespace tellora::bench {

Result<FloorReply> MakeFloorReply(std::string json) {
  auto zipped = plugin::uiserver::zipData(json);
  if (!zipped) return Fail(zipped.error());
  if (zipped->size() > plugin::uiserver::kMaxReplyBytes) {
    return Fail("the compressed reply has " + std::to_string(zipped->size()) +
                " bytes, more than one datagram carries (" +
                std::to_string(plugin::uiserver::kMaxReplyBytes) + ")");
  }
  // Moved only now, since zipData had to read the text first.
  return FloorReply{std::move(json), std::move(*zipped)};
}

Result<std::string> MessagesReplyJson(int count) {
  // Refused here because FillQueue's loop would not run for -1 and would report success with an
  // empty queue.
  if (count < 0) return Fail("the number of messages can't be negative");
  auto queue = MemoryQueue();
  if (auto filled = FillQueue(*queue, count); !filled) return Fail(filled.error());
  return ListReplyJson(*queue, "bench");
}

}  // namespace tellora::bench
