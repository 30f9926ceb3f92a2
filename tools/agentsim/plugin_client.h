// The agent's requests to the plugin: one connection per request, the answer
// read up to the end of the connection (answers carry no length).
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "common/error/error.h"
#include "common/protocol/protocol.h"

namespace tellora::agentsim {

using Answer = protocol::Response;

struct AgentRequest {
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Fails when the plugin does not listen, or sends nothing for `answerLimit`.
Result<Answer> SendToPlugin(const std::string& socketPath, const AgentRequest& request,
                            std::chrono::milliseconds answerLimit);

}  // namespace tellora::agentsim
