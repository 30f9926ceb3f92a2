// Sample traffic for the benchmarks: technicians' messages of realistic length and variety,
// turned into queue events the way the plugin's send-message listener does, and the endpoint
// fields a reply carries. Deterministic: message i is the same in every run and program, so
// the floor server and the micro benchmarks compress the same text.
// Thread-safety: pure functions.
#pragma once

#include <map>
#include <string>

#include "model/tellora/base_ui_message.h"
#include "model/tellora/ui_event.h"

namespace tellora::bench {

// The endpoint fields of every sample reply: an identity and a help-desk chat value of the
// lengths the agent core configuration gives.
inline constexpr const char* kSampleEndpointID = "3f2a9c1e-7b4d-4e8a-9f01-6c5d2e8b7a40";
inline constexpr const char* kSampleHelpDeskChatAuth =
    "bXlIZWxwRGVza0NoYXRBdXRoVmFsdWVGb3JCZW5jaG1hcmtzT25seTAxMjM0NTY3ODk=";

// Message i: one of a few titles and icons, a text of 60 to 300 characters, id "bench-i",
// every third message asks for a reply with two or three options; valid for a day from the
// moment it is queued (a year-0 expiration date).
model::BaseUIMessage SampleMessage(int i);

// The "message" event the plugin queues for `message`: the same parameters as the plugin's
// send-message listener builds (text, title, icon; with an id also id, requiresReply and
// replyOptions2), Date 0, not new, no replies.
model::UIEvent SampleEvent(const model::BaseUIMessage& message);

}  // namespace tellora::bench
