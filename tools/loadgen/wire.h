// The requests a simulated tray sends and the check of the answers it gets, in the event
// channel's wire format: "/eventList/NAME", a line feed, the JSON array of the tray's
// outgoing events; the answer is one gzip stream of a UIMessage's JSON.
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "model/tellora/ui_event.h"

namespace tellora::tools::loadgen {

inline constexpr std::string_view kListCommandPrefix = "/eventList/";
// The reply code a tray reports when its user has read a message.
inline constexpr std::string_view kReadReply = "_READ_";

// A list request for `userName` carrying `events` ("[]" when there are none), byte for byte
// what the tray's poll task sends.
std::string BuildRequest(std::string_view userName, const std::vector<model::UIEvent>& events);

// A "MessageRC" event as the tray queues it when a user answers or reads a message: all five
// keys, Date 0, IsNew false, Replies null.
model::UIEvent MessageRcEvent(std::string messageId, std::string userName, std::string rc);

// Whether `datagram` is a well-formed answer: a gzip stream whose content is a JSON object
// with "Events" (null or an array of events, each an object with a text "Name"),
// "EndpointID" and "HelpDeskChatAuth" (texts). The error says what is wrong.
Status CheckAnswer(std::string_view datagram);

}  // namespace tellora::tools::loadgen
