#include "tray/src/single_instance.h"

#include "common/system/user.h"

namespace tellora::tray::app {

bool checkProcess(const std::vector<ProcessFacts>& processes, const std::string& userName,
                  const std::string& programName) {
  const std::string suffix = "/" + programName;
  int count = 0;
  for (const ProcessFacts& process : processes) {
    if (process.exe && process.owner && process.exe->ends_with(suffix) &&
        *process.owner == userName) {
      ++count;
    }
  }
  return count > 1;
}

Result<std::vector<ProcessFacts>> ListProcesses(sys::processList& table) {
  Result<std::vector<sys::Process>> processes = table.Processes();
  if (!processes) return Fail(processes.error());
  std::vector<ProcessFacts> facts;
  facts.reserve(processes->size());
  for (const sys::Process& process : *processes) {
    ProcessFacts fact;
    if (Result<std::string> exe = table.Exe(process)) fact.exe = *exe;
    if (Result<sys::UserAccount> owner = sys::LookupUser(process.Uid)) fact.owner = owner->Name;
    facts.push_back(std::move(fact));
  }
  return facts;
}

bool checkTelloraIsAlreadyRunning(const SingleInstanceCheck& check) {
  const std::size_t slash = check.programPath.rfind('/');
  const std::string programName =
      slash == std::string::npos ? check.programPath : check.programPath.substr(slash + 1);
  Result<std::string> user = check.currentUserName();
  if (!user) return false;
  Result<std::vector<ProcessFacts>> processes = check.listProcesses();
  if (!processes || !checkProcess(*processes, *user, programName)) return false;
  check.wait();
  processes = check.listProcesses();
  return processes && checkProcess(*processes, *user, programName);
}

}  // namespace tellora::tray::app
