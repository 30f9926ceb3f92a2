// The message record of a send-message request: decoded, printed as the log prints it, and
// turned into the parameters a tray gets.
#include <cstddef>
#include <cstdint>

#include "common/format/format.h"
#include "common/json/decode.h"
#include "fuzz/fuzz_support.h"
#include "model/tellora/base_ui_message.h"
#include "plugin/listeners/listeners.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  model::BaseUIMessage message;
  if (!json::Decode(fuzz::AsText(data, size), message)) return 0;
  (void)fmt::Sprintf("%+v", message);
  (void)plugin::listeners::BuildMessageParameters(message);
  if (message.StartDate) (void)model::ToInstant(*message.StartDate);
  (void)model::ToInstant(message.ExpirationDate);
  return 0;
}
