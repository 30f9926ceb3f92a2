// Whether the sender of a request may act for the user it names: the request must come from
// 127.0.0.1, from a socket owned by that user or by root. Thread-safe as far as the given
// lookups are.
#pragma once

#include <string>

#include "common/error/error.h"
#include "plugin/uiserver/endpoint.h"
#include "plugin/uiserver/sender_identity.h"
#include "plugin/uiserver/user_directory.h"

namespace tellora::plugin::uiserver {

// An error names the user and the sender (its address or uid), for the log; never the
// request's events.
Status CheckSender(SenderIdentity& senders, UserDirectory& users, const Endpoint& source,
                   const Endpoint& local, const std::string& userName);

}  // namespace tellora::plugin::uiserver
