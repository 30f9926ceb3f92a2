// The agent core configuration: the agent's file with the endpoint's identity
// and the private key from which the help-desk chat authentication value is
// built. A plain value used by one thread at a time; build the value before
// sharing the record.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/log/log.h"
#include "plugin/config/config.h"

namespace tellora::json {
class Decoder;
}

namespace tellora::plugin::config {

class AgentCoreConfig {
 public:
  std::string EndpointID;  // "EndpointID"
  std::string PrivateKey;  // "PrivateKey": an encrypted PEM block

  // Encrypts EndpointID to the public half of PrivateKey, unlocked with
  // `passphrase`. A failure writes the error entry "getPublicKey" (the key) or
  // "encodeWithPublicKey" (the encryption) and leaves the value as it was.
  void BuildHelpDeskChatAuth(const log::LogPtr& log, std::string_view txn,
                             std::string_view passphrase);

  // Empty until built; never read from or written to JSON.
  const std::string& GetHelpDeskChatAuth() const { return helpDeskChatAuth_; }

 private:
  std::string helpDeskChatAuth_;
};

void DecodeFields(json::Decoder& d, AgentCoreConfig& c);

// The directory of `programPath` (position 0 of the command line, used as
// given) joined with "../../config/platform_agent_core_cfg.json", cleaned.
std::filesystem::path AgentCoreConfigPath(std::string_view programPath);

// Reads the agent core configuration beside the program (AgentCoreConfigPath).
// Nothing when the file can't be opened or decoded (error entry
// "ReadAgentCoreConfig"). When the holder's current configuration enables the
// help-desk chat, also builds its authentication value with the passphrase
// from the file kPassphraseFileName in the program's directory.
std::optional<AgentCoreConfig> ReadAgentCoreConfig(std::string_view programPath,
                                                   const log::LogPtr& log, std::string_view txn,
                                                   const sConfig& holder = SafeConfig);

}  // namespace tellora::plugin::config
