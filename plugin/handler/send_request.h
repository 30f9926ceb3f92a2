// The requests the plugin sends to the agent, one per connection on the
// plugin-to-agent socket.
#pragma once

#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/namedpipes/namedpipes.h"
#include "common/protocol/protocol.h"

namespace tellora::plugin::handler {

// A new random transaction id (a version-4 UUID, 36 lower-case characters);
// empty if the random source fails.
std::string GetTransactionID();

// Writes a "POST" of `body` to `path` on `conn` with the plugin's headers
// (user agent, broker path, persist data, a new X-Request-Id and, when given,
// the event ids) and reads the agent's answer.
Result<protocol::Response> SendRequest(const std::string& path, const std::string& body,
                                       const std::vector<std::string>& eventHeaders,
                                       namedpipes::Connection& conn, const std::string& brokerPath);

}  // namespace tellora::plugin::handler
