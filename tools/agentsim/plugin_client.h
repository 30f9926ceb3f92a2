// The agent's requests to the plugin: one connection per request, the answer
// read up to the end of the connection (answers carry no length).
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "common/error/error.h"

namespace tellora::agentsim {

using Answer = boost::beast::http::response<boost::beast::http::string_body>;

struct AgentRequest {
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

Result<Answer> SendToPlugin(const std::string& socketPath, const AgentRequest& request,
                            std::chrono::milliseconds answerLimit);

}  // namespace tellora::agentsim
