/*
 * Creates the socket for the agent's requests and, when that fails, sends the creation error to
 * the agent over the agent's own socket. The report is an extra: whether or not it gets through,
 * the caller receives the creation error.
 */
#include "plugin/src/agent_pipe.h"

#include <chrono>

#include "common/format/format.h"
#include "plugin/handler/send_request.h"

namespace tellora::plugin {

namespace {
constexpr const char* kSecurityDescriptor = "D:P(A;OICI;GA;;;SY)";
}  // namespace

Result<namedpipes::Listener> ConnectAgentToPluginPipe(const config::Config& config,
                                                      const app::ProcessValues& values,
                                                      log::Log& logger) {
  namedpipes::PipeSettings settings;
  if (config.EnableSecDescOnNamedPipe) settings.securityDescriptor = kSecurityDescriptor;
  auto listener = namedpipes::CreatePipe(values.AgentToPluginPipe, settings);
  if (listener) return listener;

  const std::string& error = listener.error().Text();
  logger.Error(app::TransactionID(), error, "Error while creating pipe");
  auto agent = namedpipes::DialPipe(values.PluginToAgentPipe, std::chrono::minutes(1));
  // When the agent cannot be dialled the report is skipped; the creation error is already in the
  // log.
  if (agent) {
    auto answer = handler::SendRequest(config.AgentPath.Data, error, {}, *agent, "/errors");
    // One of the two values is "<nil>": the first when an answer came, the second when the request
    // failed.
    logger.Info(app::TransactionID(), "sent error to agent: %s, got response: %s",
                answer ? "<nil>" : answer.error().Text(),
                answer ? fmt::Sprintf("%+v", *answer) : "<nil>");
    if (auto closed = agent->Close(); !closed) {
      logger.Error(app::TransactionID(), closed.error().Text(), "Error while closing pipes");
    }
  }
  return listener;
}

}  // namespace tellora::plugin
