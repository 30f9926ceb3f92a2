// How the simulator shows a message: start line, headers, blank line, body.
#pragma once

#include <string>

#include "common/protocol/protocol.h"

namespace tellora::agentsim {

std::string Describe(const protocol::Request& request);
std::string Describe(const protocol::Response& response);

}  // namespace tellora::agentsim
