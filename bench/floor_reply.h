// The one reply the floor server sends to every request: a reply JSON compressed once, the
// way the plugin compresses each of its replies. With the compression and the queue out of
// the way, a load run against the floor server measures the loopback exchange alone.
// Thread-safety: pure functions (MessagesReplyJson builds a queue of its own).
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::bench {

struct FloorReply {
  std::string json;    // what the tray reads after unpacking
  std::string zipped;  // what goes on the wire
};

// `json` compressed by the plugin's own zipData (one gzip member, level 9). An error when
// compression fails or the result is larger than one datagram may carry: the plugin drops
// such a reply, so it is no floor for anything.
Result<FloorReply> MakeFloorReply(std::string json);

// The JSON of the reply to a first list request of a user, when the queue holds the sample
// messages 0 .. count - 1: built through the plugin's own queue, list and encoder.
Result<std::string> MessagesReplyJson(int count);

}  // namespace tellora::bench
