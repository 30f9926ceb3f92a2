// Who may speak to the plugin on the agent's socket: root, or the plugin's own user (an agent
// that is not root starts the plugin as itself, as the simulator does). The socket file's mode
// keeps others out already; this check holds where the mode was loosened, and names who tried.
// Thread-safety: a pure function.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "common/error/error.h"
#include "common/peer/stream_peer.h"
#include "plugin/uiserver/sender_check.h"

namespace tellora::plugin::handler {

inline constexpr std::string_view kAgentPeerCheckCode = "AgentPeerCheck";

// Nothing when `peer` may be served; else the refusal to log, its sender "uid U" (or
// "unknown peer" when the system could not tell who connected).
tl::expected<void, uiserver::Refusal> CheckAgentPeer(const Result<peer::StreamPeer>& peer,
                                                     uid_t pluginUid);

}  // namespace tellora::plugin::handler
