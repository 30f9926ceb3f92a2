/*
 * Decides by uid whether a connection to the agent's socket is served.
 */
#include "plugin/handler/agent_peer.h"

#include "common/format/format.h"

namespace tellora::plugin::handler {

namespace {
constexpr uid_t kRootUid = 0;
}  // namespace

tl::expected<void, uiserver::Refusal> CheckAgentPeer(const Result<peer::StreamPeer>& peer,
                                                     uid_t pluginUid) {
  // A peer that could not be identified is refused like a foreign one, with the cause wrapped in.
  // Only past this point may peer be dereferenced.
  if (!peer) {
    return tl::unexpected(uiserver::Refusal{
        "unknown peer", Error::Wrap(peer.error(), "agent socket connection refused")});
  }
  if (peer->uid == kRootUid || peer->uid == pluginUid) return {};
  return tl::unexpected(uiserver::Refusal{
      fmt::Sprintf("uid %d", peer->uid),
      Error(fmt::Sprintf("agent socket connection from uid %d (pid %d) refused: only root and "
                         "uid %d may connect",
                         peer->uid, peer->pid, pluginUid))});
}

}  // namespace tellora::plugin::handler
