// The plugin's reply datagram as the tray reads it: gzip, then the JSON of one message with
// its events, whose parameters decide a pop-up's reply choices. With an odd first byte the
// rest is taken as already unzipped text, so that the JSON reader is reached directly.
#include <cstddef>
#include <cstdint>

#include "common/format/format.h"
#include "fuzz/fuzz_support.h"
#include "model/tellora/ui_event.h"
#include "tray/events/events.h"
#include "tray/network/udp_send.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  if (size == 0) return 0;
  const std::string_view datagram = fuzz::AsText(data + 1, size - 1);
  std::string text;
  if (data[0] % 2 == 0) {
    auto unzipped = tray::network::unzipData(datagram);
    if (!unzipped) return 0;
    text = std::move(*unzipped);
  } else {
    text = datagram;
  }
  auto message = model::ParseUIMessage(text);
  if (!message) return 0;
  (void)fmt::Sprintf("%+v", *message);
  for (const model::UIEvent& event : message->Events) {
    (void)tray::events::buildRequiresReply(event.Parameters);
    (void)tray::events::buildReplyOptions(event.Parameters);
  }
  // What the tray reads it can also write, and read back the same.
  auto again = model::ParseUIMessage(model::EncodeUIMessage(*message));
  if (!again || *again != *message) ::abort();
  return 0;
}
