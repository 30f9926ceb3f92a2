/*
 * Builds each sample message from fixed tables, indexed by the message number modulo the table's
 * size, so the number alone decides the content. The tables differ in length, which varies the
 * pairings of title, icon and text from one message to the next. SampleEvent then passes the
 * message through the plugin's own parameter builder.
 */
#include "bench/corpus.h"

#include <array>

#include "plugin/listeners/listeners.h"

namespace tellora::bench {

namespace {

constexpr std::array<const char*, 4> kTitles = {"IT Service Desk", "Security notice",
                                                "Scheduled maintenance", "Software update"};
constexpr std::array<const char*, 3> kIcons = {"info", "warn", "question"};
constexpr std::array<const char*, 6> kSentences = {
    "Your computer will restart tonight at 22:00 to finish installing updates. ",
    "Please save your work and leave the machine switched on. ",
    "The VPN client has been upgraded; sign in again with your usual account. ",
    "We noticed low disk space on drive C: and cleared temporary files. ",
    "A technician will connect remotely to check the printer queue. ",
    "Reply if the scheduled time does not suit you. "};
constexpr std::array<const char*, 4> kOptions = {"Install now", "Tonight", "Delay for 1h",
                                                 "Call me"};

}  // namespace

model::BaseUIMessage SampleMessage(int i) {
  model::BaseUIMessage message;
  message.Title = kTitles[i % kTitles.size()];
  message.Icon = kIcons[i % kIcons.size()];
  // 1 to 4 sentences, rotated, plus the number so that no two texts are alike.
  const int sentences = 1 + i % 4;
  // Each sentence ends in a space, so they join without a separator. Message 5 takes two, entries
  // 5 and 0; at most four out of six means none repeats within a message.
  for (int s = 0; s < sentences; ++s) message.Message += kSentences[(i + s) % kSentences.size()];
  message.Message += "(ticket #" + std::to_string(100000 + i) + ")";
  message.MessageID = "bench-" + std::to_string(i);
  message.RequiresReply = i % 3 == 0;
  if (message.RequiresReply) {
    const int options = 2 + i % 2;
    // Message 3 gets three options: "Call me", "Install now", "Tonight". This index is signed, so
    // i must not be negative.
    for (int o = 0; o < options; ++o) message.ReplyOptions.push_back(kOptions[(i + o) % 4]);
  }
  message.ExpirationDate = model::DateTime{0, 1, 1, 24, 0, 0, 0, 0};
  return message;
}

model::UIEvent SampleEvent(const model::BaseUIMessage& message) {
  model::UIEvent event;
  event.Name = "message";
  const auto built = plugin::listeners::BuildMessageParameters(message);
  event.Parameters = model::TextMap(built.begin(), built.end());
  return event;
}

}  // namespace tellora::bench
