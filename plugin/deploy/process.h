// Finding and ending the tray's processes, over the shared process table
// (common/system/process_table.h), which the operations take as parameters.
// Thread-safety: the system implementations keep no state and may be used from
// any thread; getProcesses and killProcesses are safe when their interfaces are.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "common/system/process_table.h"
#include "plugin/deploy/command.h"

namespace tellora::plugin::deploy {

using sys::osProcessManager;
using sys::Process;
using sys::processList;
using sys::processManager;
using sys::psProcessList;

// The processes whose executable path ends with "/" + one of `programNames`, in
// table order, once per matching name; processes whose path can't be read are
// skipped. An error only when the table can't be read.
Result<std::vector<Process>> getProcesses(const std::vector<std::string>& programNames,
                                          processList& p);

// Kills every process running `exeFilePath` or `exeFilePath` + ".bak" (a path
// suffix, so every user's copy of the tray). An error only when the process
// table can't be read; processes that can't be found or killed are passed over.
Status killProcesses(const std::string& exeFilePath, processList& p, processManager& m,
                     log::Log& log);

}  // namespace tellora::plugin::deploy
