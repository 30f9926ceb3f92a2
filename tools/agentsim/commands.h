// The simulator's script: one command per line, written like a command line
// ("send-message --text 'Disk almost full'", "shutdown --reason Agent-Uninstall").
#pragma once

#include <chrono>
#include <string>

#include "tools/agentsim/agent_sockets.h"
#include "tools/agentsim/plugin_process.h"
#include "tools/agentsim/workdir.h"

namespace tellora::agentsim {

struct Session {
  const WorkDir& dir;
  PluginProcess& plugin;
  AgentSockets& sockets;
  std::chrono::milliseconds answerLimit;
  bool exitReported = false;  // a wait-exit command printed the plugin's status
};

// Runs one command; false when it failed (the reason is printed).
bool RunCommand(Session& session, const std::string& commandLine);

// The text shown by "help".
std::string CommandsHelp();

}  // namespace tellora::agentsim
