// Process-wide values of the plugin: the paths and socket names taken from
// the command line, the service name written into every log entry, and the
// transaction id that every log entry carries.
// Thread-safety: the names are set once by the main action before any task
// starts and only read afterwards; the transaction id may be replaced and read
// by any task at any time.
#pragma once

#include <string>

namespace tellora::plugin::app {

struct ProcessValues {
  std::string ConfigFile = "../tellora_plugin_cfg.json";
  std::string LogFile = "tellora_plugin.log";
  std::string AgentToPluginPipe = R"(\\.\pipe\CoreToTellora)";
  std::string PluginToAgentPipe = R"(\\.\pipe\TelloraToCore)";
  std::string LoggerPipe = R"(\\.\pipe\logger)";
  std::string LogFilePath;
};

inline constexpr const char* kServiceName = "TELLORA-PLUGIN";

// The one instance of the process.
ProcessValues& Values();

// The transaction id of the request being served ("tellora-plugin" until a
// request names one). Replaced whole, so a reader sees the old or the new text.
std::string TransactionID();
void SetTransactionID(std::string id);

}  // namespace tellora::plugin::app
