/*
 * Finds processes by the ending of their executable path and kills the matches. killProcesses
 * takes its targets from getProcesses, whose table is only a snapshot, so it looks each pid up
 * again before the kill. Only a failure to read the table reaches the caller.
 */
#include "plugin/deploy/process.h"

#include "plugin/app/process_values.h"

namespace tellora::plugin::deploy {

Result<std::vector<Process>> getProcesses(const std::vector<std::string>& programNames,
                                          processList& p) {
  Result<std::vector<Process>> table = p.Processes();
  if (!table) return Fail(table.error());
  std::vector<std::string> suffixes;
  // The slash makes a name match from the start of a path component: "/MacOS/Tray" fits
  // "/a/MacOS/Tray" but not "/a/MacOS/XTray".
  for (const std::string& name : programNames) suffixes.push_back("/" + name);
  std::vector<Process> found;
  for (const Process& process : *table) {
    Result<std::string> exe = p.Exe(process);
    if (!exe) continue;
    for (const std::string& suffix : suffixes) {
      if (exe->ends_with(suffix)) found.push_back(process);
    }
  }
  return found;
}

Status killProcesses(const std::string& exeFilePath, processList& p, processManager& m,
                     log::Log& log) {
  Result<std::vector<Process>> found = getProcesses({exeFilePath, exeFilePath + ".bak"}, p);
  if (!found) {
    log.Error(app::TransactionID(), "getProcesses", "%s", found.error().Text());
    return Fail(found.error());
  }
  for (const Process& process : *found) {
    Result<Process> handle = m.FindProcess(process.Pid);
    if (!handle) continue;
    log.Info(app::TransactionID(), "Killing tellora tray process %d...", handle->Pid);
    (void)m.Kill(*handle);  // a process that ended meanwhile is as good as killed
  }
  return {};
}

}  // namespace tellora::plugin::deploy
