#include <chrono>

#include "common/chan/select.h"
#include "model/tellora/ui_event.h"
#include "plugin/app/process_values.h"
#include "plugin/handler/send_request.h"
#include "plugin/handler/tellora_server.h"

namespace tellora::plugin::handler {

namespace {
constexpr auto kAgentDialLimit = std::chrono::minutes(1);
constexpr const char* kTrayEventsBrokerPath = "/tellora";
}  // namespace

void TelloraServer::startClient(std::stop_token stop) {
  Logger->Info(app::TransactionID(), "startClient");
  while (auto ready = Select(stop, RecvCase(*ReloadChan), RecvCase(*UIInMessageChan))) {
    if (ready->index() == 0) {
      refreshTrayConfig();
    } else if (auto& batch = std::get<1>(*ready)) {
      forwardTrayEvents(*batch);
    }
  }
  Logger->Info(app::TransactionID(), "Main Context has been cancelled. Stopping startClient");
}

void TelloraServer::refreshTrayConfig() {
  bool existsBefore = Deployment->TrayConfigExists();
  (void)Deployment->CreateTrayConfig();  // its failure is logged where it happens
  bool existsAfter = Deployment->TrayConfigExists();
  (void)sendUICfgReloadEvent();
  if (!existsBefore && existsAfter) {
    startTelloraTray();
    Deployment->AddToAutorun(*Logger);
  }
  if (existsBefore && !existsAfter) Deployment->RemoveFromAutorun(*Logger);
  Logger->Info(app::TransactionID(), "Config reloaded.");
}

// Reply codes are recorded, and saved once for the whole batch, before the batch leaves, so an
// absent agent costs only the forwarding, never the codes. The agent gets the events as read
// here, encoded anew, so that it reads what was recorded; a batch that can't be read is not
// forwarded.
void TelloraServer::forwardTrayEvents(const std::string& batch) {
  auto events = model::ParseUIEvents(batch);
  if (!events) {
    Logger->Error(app::TransactionID(), "UIEvent json.Unmarshal", "%s", events.error().Text());
    return;
  }
  Logger->Info(app::TransactionID(), "messages %+v", *events);
  bool registered = false;
  for (const auto& event : *events) {
    if (event.Name != "MessageRC") continue;
    MessageQueue->RegisterMessageReturnCode(event.Parameters.value_or(model::TextMap{}), *Logger,
                                            queue::SaveBy::kCaller);
    registered = true;
  }
  if (registered) MessageQueue->Save();
  sendRequestToAgent(model::EncodeUIEvents(*events), {});
}

void TelloraServer::sendRequestToAgent(const std::string& body,
                                       const std::vector<std::string>& headers) {
  auto agent = namedpipes::DialPipe(PluginToAgentPipe, kAgentDialLimit);
  Logger->Info(app::TransactionID(), "sendRequestToAgent");
  if (!agent) {
    Logger->Error(app::TransactionID(), agent.error().Text(), "error dialing pipe");
    return;
  }
  Logger->Info(app::TransactionID(), "request body %s", body);
  Logger->Debug(app::TransactionID(), "send request with events: %s", body);
  auto response = SendRequest(Cfg->AgentPath.Data, body, headers, *agent, kTrayEventsBrokerPath);
  if (!response) {
    Logger->Error(app::TransactionID(), response.error().Text(),
                  "failed to get server response: %v and error: %v", "<nil>", response.error());
  } else {
    Logger->Info(app::TransactionID(), "agent Core response: %v", *response);
  }
  if (auto closed = agent->Close(); !closed) {
    Logger->Error(app::TransactionID(), closed.error().Text(), "Error while closing pipes");
  }
}

}  // namespace tellora::plugin::handler
