// The server's name for an IPv4 address and port (common/peer/endpoint.h).
#pragma once

#include "common/peer/endpoint.h"

namespace tellora::plugin::uiserver {

using peer::Endpoint;
using peer::kLoopbackAddress;
using peer::ToString;

}  // namespace tellora::plugin::uiserver
