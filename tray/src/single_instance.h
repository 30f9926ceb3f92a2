// Whether another copy of the tray runs for the same user.
// Thread-safety: pure functions over the values passed in.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/system/process_table.h"

namespace tellora::tray::app {

// One process as the check sees it; what could not be read is absent.
struct ProcessFacts {
  std::optional<std::string> exe;    // full path of the executable
  std::optional<std::string> owner;  // the owner's login name
};

// True when more than one process whose executable path ends with "/" + programName
// is owned by `userName`: the running copy counts itself.
bool checkProcess(const std::vector<ProcessFacts>& processes, const std::string& userName,
                  const std::string& programName);

// Every process of `table` with its executable and owner.
Result<std::vector<ProcessFacts>> ListProcesses(sys::processList& table);

struct SingleInstanceCheck {
  std::string programPath;  // argument zero
  std::function<Result<std::string>()> currentUserName;
  std::function<Result<std::vector<ProcessFacts>>()> listProcesses;
  std::function<void()> wait;  // the 3-second pause before looking again
};

// A second look after the pause lets a copy that is just ending (a restart) go first.
bool checkTelloraIsAlreadyRunning(const SingleInstanceCheck& check);

}  // namespace tellora::tray::app
