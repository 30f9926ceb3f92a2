// The agent's requests: the bytes of one connection, parsed, routed to the plugin's own
// listeners (with a queue in memory), answered. Every outcome must be a response or a clean
// error; the first byte decides how the bytes are split into reads.
#include <cstddef>
#include <cstdint>

#include "common/format/format.h"
#include "common/protocol/http/server_http.h"
#include "common/protocol/streams.h"
#include "fuzz/fuzz_support.h"
#include "plugin/config/config.h"
#include "plugin/listeners/listeners.h"
#include "plugin/queue/message_queue.h"

namespace tellora::fuzz {
namespace {

struct Plugin {
  log::LogPtr log = FormattingLog();
  plugin::config::ConfigPtr config = [] {
    auto fresh = std::make_shared<plugin::config::Config>();
    fresh->PluginPath = {"/shutdown", "/refreshConfig", "/sendMessage", "/closeNotification"};
    fresh->BrokerPath.BrokerErrorsPath = "/broker-errors";
    return fresh;
  }();
};

protocol::Response Fixed(const protocol::Request& request) {
  return plugin::listeners::CreateResponseBody("", "", "", protocol::kStatusOK,
                                               request.TransactionID);
}

}  // namespace
}  // namespace tellora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  static fuzz::Plugin plugin;
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 64;  // small reads split every token somewhere
  auto queue = plugin::queue::MessageQueue::CreateMessageQueue(
      3600, 20, plugin::queue::DefaultTimeSource(), "", plugin.log);
  auto send = std::make_shared<plugin::listeners::SendMessage>(queue, plugin.log, plugin.config);
  auto close =
      std::make_shared<plugin::listeners::CloseNotification>(plugin.log, queue, plugin.config);

  protocol::StringReader reader(std::string(fuzz::AsText(data + 1, size - 1)), chunk);
  protocol::StringWriter writer;
  protocol::http::serverHTTP server(&reader, &writer);
  const auto& paths = plugin.config->PluginPath;
  server.RegisterRoutes({
      {paths.Shutdown, [](const protocol::Request& r) { return fuzz::Fixed(r); }},
      {paths.RefreshConfig, [](const protocol::Request& r) { return fuzz::Fixed(r); }},
      {paths.SendMessage, [send](const protocol::Request& r) { return send->Handle(r); }},
      {paths.CloseNotification, [close](const protocol::Request& r) { return close->Handle(r); }},
      {"/messages/{id}/state", [](const protocol::Request& r) { return fuzz::Fixed(r); }},
  });

  // A connection carries one request, but the parser must stay sound when more follow.
  for (int request = 0; request < 4; ++request) {
    auto received = server.ReceiveRequest();
    if (!received) {
      protocol::Response failure;
      Error error("ErrEventLogMsgListener " + received.error().Text());
      failure.SetError(protocol::kStatusInternalServerError, &error);
      (void)server.SendResponse(failure);
      break;
    }
    if (!*received) break;
    const protocol::Request& parsed = **received;
    plugin.log->Debug("", "Received new request %v", parsed);
    (void)fmt::Sprintf("%+v", parsed);
    if (!parsed.Route) continue;
    auto response = parsed.Route->Handle(parsed);
    if (!response) {
      protocol::Response failure;
      failure.SetError(protocol::kStatusInternalServerError, &response.error());
      (void)server.SendResponse(failure);
      continue;
    }
    plugin.log->Info("", "routeHandle response: %v", *response);
    (void)server.SendResponse(*response);
  }
  return 0;
}
