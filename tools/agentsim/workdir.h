// The agent's side of the file system: a working folder laid out the way the
// plugin expects to find it when an agent starts it.
//
//   WORK/tellora_plugin_cfg.json               plugin configuration
//   WORK/config/platform_agent_core_cfg.json   agent core configuration
//   WORK/plugin/bin/tellora-plugin             link to the plugin program
//   WORK/plugin/bin/helpdesk_chat_passphrase   only with a help-desk key
//   WORK/log/                                  the plugin's log folder
//
// The plugin runs with WORK as its working directory, so every path handed
// to it is relative and the socket names stay short.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/error/error.h"

namespace tellora::agentsim {

struct WorkDirOptions {
  std::filesystem::path root;
  std::filesystem::path pluginProgram;              // the real tellora-plugin
  std::optional<std::filesystem::path> configFile;  // replaces the generated configuration
  std::string endpointId = "endpoint-0001";
  std::string logLevel = "DEBUG";
  bool helpDeskChat = false;  // write an encrypted key and its passphrase
};

struct WorkDir {
  std::filesystem::path root;
  std::string programPath = "plugin/bin/tellora-plugin";
  std::string configFile = "tellora_plugin_cfg.json";
  std::string logFile = "log/tellora_plugin.log";
  std::string agentToPluginSocket = "agent-to-plugin.sock";
  std::string pluginToAgentSocket = "plugin-to-agent.sock";
  std::string loggerSocket = "logger.sock";
  nlohmann::json config;  // what the plugin will read
};

// The configuration an agent would place beside the plugin.
nlohmann::json DefaultPluginConfig(const std::string& logLevel, bool helpDeskChat);

Result<WorkDir> PrepareWorkDir(const WorkDirOptions& options);

}  // namespace tellora::agentsim
