// One exchange of the tray event channel: a request datagram ("command\nbody", the body being
// the JSON array of the tray's outgoing events) on a socket of its own, answered by one
// datagram holding a gzip'd UIMessage. The socket at the plugin's address must be the
// plugin's (plugin_owner.h): checked before the request leaves and again once the answer is in.
// Thread-safety: keeps no state; any thread may call these functions.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "model/tellora/ui_event.h"
#include "tray/network/plugin_owner.h"

namespace tellora::tray::network {

// Every entry of the poll task carries this fixed transaction id.
inline constexpr std::string_view kTransactionID = "TRANSACTION_ID";
inline constexpr std::string_view kPluginAddress = "127.0.0.1:49151";
// The largest UDP payload: the plugin's answers never exceed it.
inline constexpr std::size_t kMaxDatagram = 65507;
inline constexpr std::chrono::milliseconds kReplyWait{5000};

// The content of a gzip stream.
Result<std::string> unzipData(std::string_view data);

// True when `error` says that no answer came within the wait (rather than a failure).
bool IsTimeout(const Error& error);

// Sends `command` and the events to `address` ("127.0.0.1:port") and waits at most
// `replyWait` for the answer. Errors: the socket's own, a timeout (see IsTimeout), a socket at
// the address that is not the plugin's (see IsNotThePlugin; nothing was sent, or its answer
// is dropped) or whose owner is unknown (nothing was sent), "zero length response", a bad gzip
// stream, or an answer that is not a UIMessage (also logged as "UnmarshalFailed" with the
// decompressed text).
Result<model::UIMessage> udpSend(const std::string& address, const std::string& command,
                                 const std::vector<model::UIEvent>& outEvents,
                                 const PluginOwnerCheck& plugin, const log::LogPtr& log,
                                 std::chrono::milliseconds replyWait = kReplyWait);

}  // namespace tellora::tray::network
