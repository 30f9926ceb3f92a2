/*
 * Reads the agent's configuration from a path relative to the program and, when the tray's help
 * desk chat is on, derives the chat authentication from it. The file supplies an endpoint id and
 * an encrypted private key; a passphrase file in the program's directory unlocks the key, which is
 * then used to encrypt the id. Failure to read the configuration gives no result, while a failure
 * in the chat part is only logged and the configuration is still returned.
 */
#include "plugin/config/agent_core.h"

#include <openssl/crypto.h>

#include "common/json/decode.h"
#include "common/system/file_read.h"
#include "plugin/config/helpdesk_auth.h"
#include "plugin/config/passphrase.h"

namespace tellora::plugin::config {

namespace {

std::filesystem::path ProgramDirectory(std::string_view programPath) {
  return std::filesystem::path(programPath).parent_path();
}

// The passphrase is wiped from memory once the key has been used.
void BuildWithPassphraseFile(AgentCoreConfig& config, std::string_view programPath,
                             const log::LogPtr& log, std::string_view txn) {
  auto file = (ProgramDirectory(programPath) / kPassphraseFileName).lexically_normal();
  auto passphrase = ReadPassphraseFile(file);
  if (!passphrase) {
    log->Error(txn, "getPublicKey", "%s", passphrase.error());
    return;
  }
  config.BuildHelpDeskChatAuth(log, txn, *passphrase);
  // The build step logs its failures and returns, so the wipe is reached after them too; a plain
  // memset could be optimised away before the memory is freed.
  OPENSSL_cleanse(passphrase->data(), passphrase->size());
}

}  // namespace

void AgentCoreConfig::BuildHelpDeskChatAuth(const log::LogPtr& log, std::string_view txn,
                                            std::string_view passphrase) {
  auto key = DecryptRsaPrivateKey(PrivateKey, passphrase);
  if (!key) {
    log->Error(txn, "getPublicKey", "%s", key.error());
    return;
  }
  auto auth = EncryptForHelpDesk(key->get(), EndpointID);
  if (!auth) {
    log->Error(txn, "encodeWithPublicKey", "%s", auth.error());
    return;
  }
  // Set only after both steps succeed; an earlier value survives a failure.
  helpDeskChatAuth_ = std::move(*auth);
}

void DecodeFields(json::Decoder& d, AgentCoreConfig& c) {
  d.Field("EndpointID", c.EndpointID).Field("PrivateKey", c.PrivateKey);
}

std::filesystem::path AgentCoreConfigPath(std::string_view programPath) {
  // From C:/a/b/c/plugin.exe the directory is C:/a/b/c and the result
  // C:/a/config/platform_agent_core_cfg.json; the dots are resolved in the text alone, without
  // looking at the disk.
  return (ProgramDirectory(programPath) / "../../config/platform_agent_core_cfg.json")
      .lexically_normal();
}

std::optional<AgentCoreConfig> ReadAgentCoreConfig(std::string_view programPath,
                                                   const log::LogPtr& log, std::string_view txn,
                                                   const sConfig& holder) {
  const std::string path = AgentCoreConfigPath(programPath).string();
  auto file = sys::OpenForReading(path);
  if (!file) {
    log->Error(txn, "ReadAgentCoreConfig", "file open (%s) failed: %s", path, file.error());
    return std::nullopt;
  }
  AgentCoreConfig config;
  auto content = sys::ReadToEnd(*file, path, sys::kOwnFileMaxBytes);
  // Read and decode failures join here and share one log entry.
  Status decoded = content ? json::Decode(*content, config) : Fail(content.error());
  if (!decoded) {
    log->Error(txn, "ReadAgentCoreConfig", "reading configuration from JSON (%s) failed: %s", path,
               decoded.error());
    return std::nullopt;
  }
  log->Debug(txn, "AgentCore configuration has been read from JSON (%s) successfully", path);
  if (holder.Get()->TelloraTray.HelpDeskChat)
    BuildWithPassphraseFile(config, programPath, log, txn);
  return config;
}

}  // namespace tellora::plugin::config
