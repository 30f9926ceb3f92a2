// The one request the plugin sends before it serves: the text of a start-up
// failure, addressed to the agent's "/errors" broker path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/namedpipes/namedpipes.h"

namespace tellora::plugin {

struct StartupReportOutcome {
  std::string requestError;  // empty when the exchange worked
  std::string response;      // status line and body of the agent's answer
};

StartupReportOutcome SendStartupError(namedpipes::Connection& agent, const std::string& path,
                                      const std::string& errorText);

// The request bytes: "POST", the path, "HTTP/1.1", an empty Host, the user
// agent, the body length, the other headers sorted by name, the body.
std::string PluginRequestBytes(const std::string& path,
                               const std::map<std::string, std::vector<std::string>>& headers,
                               const std::string& body);

}  // namespace tellora::plugin
