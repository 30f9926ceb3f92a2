// tellora-plugin: started by the management agent with five positions
// (configuration file, log file, agent-to-plugin socket, plugin-to-agent
// socket, logger socket). Creates the logger, then runs the main action
// inside the command-line frame.
#include <filesystem>
#include <string>
#include <vector>

#include "common/app/app.h"
#include "common/log/log.h"
#include "common/log/program.h"
#include "plugin/app/process_values.h"
#include "plugin/src/main_action.h"
#include "plugin/src/positions.h"

namespace {

namespace app = tellora::plugin::app;
namespace log = tellora::log;

// Makes the program's folder absolute against the working directory: "bin/tellora-plugin" started
// in "/opt" gives "/opt/bin".
tellora::Result<std::string> AbsoluteDirectory(const std::string& programPath) {
  std::error_code ec;
  auto directory = std::filesystem::absolute(std::filesystem::path(programPath).parent_path(), ec);
  if (ec) return tellora::Fail(ec.message());
  return directory.string();
}

log::Config PluginLoggerConfig(const std::string& logFilePath) {
  log::Config config;
  config.FileName = logFilePath;
  config.MaxSize = 10;
  config.MaxAge = 0;
  config.MaxBackups = 5;
  config.ServiceName = app::kServiceName;
  config.LogLevel = log::kInfo;
  config.Destination = log::kFile;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  tellora::util::SetProgramPath(args.empty() ? "" : args[0]);
  const std::string programPath = args.empty() ? "" : args[0];

  auto programDirectory = AbsoluteDirectory(programPath);
  if (!programDirectory) {
    // The plugin's own logger is created further down, so this entry goes to the one that log::Get
    // returns.
    log::Get()->Fatal(app::TransactionID(), "",
                      "TelloraFilePathError: Retrieval of absolute file path failed for %s; "
                      "Error: %v",
                      programPath, programDirectory.error());
    return 1;
  }
  // Has to be set before the logger is created, as the logger's file name is read from here.
  app::Values().LogFilePath = tellora::plugin::ChooseLogFile(args, *programDirectory);

  auto created = log::Create(PluginLoggerConfig(app::Values().LogFilePath));
  if (created.error) {
    log::Get()->Error(app::TransactionID(), "logcreation", "error %v", *created.error);
    return 0;
  }
  log::LogPtr logger = created.log;

  // The action can hand the frame only success or an error, so the exit status travels through
  // this variable. It stays 0 when the action does not run.
  int exitStatus = 0;
  auto ran = tellora::app::Create([&](const std::vector<std::string>&) -> tellora::Status {
    // Passes the whole argument list, not the one the frame offers: ExecuteMain takes the program
    // path from index 0.
    auto status = tellora::plugin::ExecuteMain(args, logger);
    if (!status) return tellora::Fail(status.error());
    // A status such as 1 for a failed configuration load is a normal result here. It becomes the
    // exit status without an AppInitFailed entry.
    exitStatus = *status;
    return {};
  });
  if (!ran) {
    // Reached, for one, when the logger socket could not be dialled; the process then ends with
    // status 0.
    logger->Error(app::TransactionID(), "AppInitFailed", "error in initializing app with error %v",
                  ran.error());
    return 0;
  }
  return exitStatus;
}
