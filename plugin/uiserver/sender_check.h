// Whether the sender of a request may act for the user it names: the request must come from
// 127.0.0.1, from a socket owned by that user or by root. Thread-safe as far as the given
// lookups are.
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "plugin/uiserver/endpoint.h"
#include "plugin/uiserver/sender_identity.h"
#include "plugin/uiserver/user_directory.h"

namespace tellora::plugin::uiserver {

inline constexpr std::string_view kSenderCheckCode = "SenderCheck";

// Who was refused and why. `sender` is "uid U" when the socket's owner is known, else the
// source address without its port ("127.0.0.2"): a sender opens a new port with every socket.
// `reason` names the user and the sender, for the log; never the request's events.
struct Refusal {
  std::string sender;
  Error reason;
};

tl::expected<void, Refusal> CheckSender(SenderIdentity& senders, UserDirectory& users,
                                        const Endpoint& source, const Endpoint& local,
                                        const std::string& userName);

}  // namespace tellora::plugin::uiserver
