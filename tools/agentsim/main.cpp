// tellora-agent-sim: plays the management agent for development and tests.
// It prepares a working folder, listens on the agent's sockets, starts the
// plugin, runs a script of agent requests and prints everything that crosses.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/system/executable.h"
#include "tools/agentsim/agent_sockets.h"
#include "tools/agentsim/commands.h"
#include "tools/agentsim/console.h"
#include "tools/agentsim/plugin_process.h"
#include "tools/agentsim/workdir.h"

namespace agentsim = tellora::agentsim;
namespace fs = std::filesystem;

namespace {

// Defaults for what the command line leaves out; main fills in the work folder and plugin program
// before parsing.
struct Options {
  agentsim::WorkDirOptions workDir;
  std::string script;
  bool withLogger = true;
  bool prepareOnly = false;
  double answerSeconds = 10;
  double startSeconds = 10;
  std::vector<std::string> commands;
};

// Runs the script's commands one by one as their lines arrive, so that a script on standard
// input can be written step by step by another program.
bool RunScript(agentsim::Session& session, const std::string& path) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path);
    if (!file) return agentsim::Print("agent-sim: cannot read the script " + path), false;
    in = &file;
  }
  bool allGood = true;
  for (std::string line; std::getline(*in, line);) {
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    agentsim::Print("agent-sim: $ " + line);
    // RunCommand stands first so that a command still runs after an earlier one failed; swapped,
    // && would skip it.
    allGood = agentsim::RunCommand(session, line) && allGood;
  }
  return allGood;
}

// Names a program in the simulator's own folder: /opt/bin/tellora-agent-sim gives
// /opt/bin/tellora-plugin. argv[0] is used only when the executable's path cannot be determined.
fs::path Beside(const char* argv0, const char* name) {
  const fs::path self = tellora::sys::ExecutablePath().value_or(argv0);
  return self.parent_path() / name;
}

// Returns 2 when the set-up fails, 1 when a command or the script failed, and 0 otherwise,
// including a prepare-only run. A missing logger connection is printed but does not change the
// result.
int Run(const Options& options) {
  auto dir = agentsim::PrepareWorkDir(options.workDir);
  if (!dir) return agentsim::Print("agent-sim: " + dir.error().Text()), 2;
  agentsim::Print("agent-sim: working folder " + dir->root.string());
  if (options.prepareOnly) return 0;
  // Must follow PrepareWorkDir, which resolves relative options against the starting folder. From
  // here on the relative socket names lead into the working folder, as they do for the plugin.
  fs::current_path(dir->root);

  // Opened before the plugin starts, so that it finds listeners to connect to. Declared before it
  // too: locals are destroyed in reverse order, so the plugin is ended before the sockets go away.
  auto sockets =
      agentsim::AgentSockets::Open(dir->loggerSocket, dir->pluginToAgentSocket, options.withLogger);
  if (!sockets) return agentsim::Print("agent-sim: " + sockets.error().Text()), 2;

  auto plugin = agentsim::PluginProcess::Start(
      dir->root.string(), {dir->programPath, dir->configFile, dir->logFile,
                           dir->agentToPluginSocket, dir->pluginToAgentSocket, dir->loggerSocket});
  if (!plugin) return agentsim::Print("agent-sim: " + plugin.error().Text()), 2;
  agentsim::Print("agent-sim: plugin started, pid " + std::to_string((*plugin)->Pid()));

  auto startLimit = std::chrono::milliseconds(static_cast<long>(options.startSeconds * 1000));
  if (options.withLogger && !(*sockets)->WaitForLoggerConnection(startLimit)) {
    agentsim::Print("agent-sim: the plugin did not connect to the logger socket");
  }

  agentsim::Session session{
      *dir, **plugin, **sockets,
      std::chrono::milliseconds(static_cast<long>(options.answerSeconds * 1000))};
  bool allGood = true;
  for (const auto& command : options.commands) {
    agentsim::Print("agent-sim: $ " + command);
    allGood = agentsim::RunCommand(session, command) && allGood;
  }
  if (!options.script.empty()) allGood = RunScript(session, options.script) && allGood;

  // A zero wait just asks whether the plugin has already ended. If it still runs, the
  // PluginProcess destructor ends it when this function returns: SIGTERM, up to five seconds'
  // wait, then SIGKILL if needed.
  if (auto status = (*plugin)->Wait(std::chrono::milliseconds(0))) {
    if (!session.exitReported)
      agentsim::Print("agent-sim: plugin exited with status " + std::to_string(*status));
    (void)(*sockets)->WaitForLoggerClosed(session.answerLimit);
  } else {
    agentsim::Print("agent-sim: ending the plugin");
  }
  return allGood ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.workDir.root = "agent-sim-work";
  options.workDir.pluginProgram = Beside(argv[0], "tellora-plugin");

  CLI::App app("Plays the management agent: starts tellora-plugin and sends it requests.");
  app.footer(agentsim::CommandsHelp());
  app.add_option("--work-dir", options.workDir.root, "working folder (created)");
  app.add_option("--plugin", options.workDir.pluginProgram, "the tellora-plugin program");
  app.add_option("--config", options.workDir.configFile, "use this plugin configuration");
  app.add_option("--endpoint-id", options.workDir.endpointId, "the endpoint identity");
  app.add_option("--log-level", options.workDir.logLevel, "the plugin's log level");
  app.add_flag("--help-desk-chat", options.workDir.helpDeskChat,
               "write an encrypted help-desk key and its passphrase");
  // The leading ! makes the flag store false, so giving --no-logger turns withLogger off.
  app.add_flag("!--no-logger", options.withLogger, "do not listen on the logger socket");
  app.add_flag("--prepare-only", options.prepareOnly, "only prepare the working folder");
  app.add_option("--answer-timeout", options.answerSeconds, "seconds to wait for each answer");
  app.add_option("--start-timeout", options.startSeconds,
                 "seconds to wait for the plugin's logger connection");
  app.add_option("--script", options.script,
                 "a file of commands, one per line, each run as it arrives (- for stdin)");
  // Each command is one shell argument, so one with options needs quotes. These run before the
  // script.
  app.add_option("commands", options.commands, "commands to run in order");
  // Returns from main by itself on --help or a bad argument, so Run is reached only with parsed
  // options.
  CLI11_PARSE(app, argc, argv);
  return Run(options);
}
