/*
 * Builds the text of a list request and checks the zipped JSON that comes back. CheckAnswer goes
 * from the outside in, from the gzip stream to the JSON object and then its keys, and stops at the
 * first thing wrong, so its error names the outermost fault.
 */
#include "tools/loadgen/wire.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "common/gzip/gzip.h"

namespace tellora::tools::loadgen {
namespace {

using Json = nlohmann::json;

Status CheckText(const Json& message, const char* key) {
  const auto found = message.find(key);
  // A missing key and one of the wrong type give different errors; an empty text passes.
  if (found == message.end()) return Fail(std::string("no \"") + key + "\"");
  if (!found->is_string()) return Fail(std::string("\"") + key + "\" is not a text");
  return {};
}

Status CheckEvents(const Json& message) {
  const auto events = message.find("Events");
  if (events == message.end()) return Fail("no \"Events\"");
  // Null stands for no events, but the key itself must be there.
  if (events->is_null()) return {};
  if (!events->is_array()) return Fail("\"Events\" is neither null nor an array");
  for (const Json& event : *events) {
    if (!event.is_object()) return Fail("an event is not an object");
    if (Status name = CheckText(event, "Name"); !name) return Fail("event: " + name.error().Text());
  }
  return {};
}

}  // namespace

std::string BuildRequest(std::string_view userName, const std::vector<model::UIEvent>& events) {
  std::string request(kListCommandPrefix);
  // The name goes in as it is, without escaping; the line feed marks its end.
  request += userName;
  request += '\n';
  request += events.empty() ? "[]" : model::EncodeUIEvents(events);
  return request;
}

model::UIEvent MessageRcEvent(std::string messageId, std::string userName, std::string rc) {
  // Only the name and the parameters are set; the other keys keep the defaults of UIEvent.
  model::UIEvent event;
  event.Name = "MessageRC";
  event.Parameters = model::TextMap{{"MessageId", std::move(messageId)},
                                    {"UserName", std::move(userName)},
                                    {"RC", std::move(rc)}};
  return event;
}

Status CheckAnswer(std::string_view datagram) {
  if (datagram.empty()) return Fail("zero length response");
  Result<std::string> text = gzip::Unzip(datagram);
  if (!text) return Fail(Error::Wrap(text.error(), "gzip"));
  // Without exceptions a syntax error yields a discarded value, which the next line turns into an
  // error.
  const Json message = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return Fail("not JSON");
  if (!message.is_object()) return Fail("not a JSON object");
  if (Status events = CheckEvents(message); !events) return events;
  if (Status id = CheckText(message, "EndpointID"); !id) return id;
  return CheckText(message, "HelpDeskChatAuth");
}

}  // namespace tellora::tools::loadgen
