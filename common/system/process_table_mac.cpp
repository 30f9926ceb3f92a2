// The process table of macOS, read through libproc. The table lives in the
// kernel, not in files, so the system root plays no part here.
#include <libproc.h>
#include <signal.h>
#include <sys/proc_info.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/system/process_table.h"

namespace tellora::sys {

namespace {

// proc_pidinfo returns the number of bytes it filled in, so anything but the full size of the
// structure counts as a failure.
Result<uid_t> OwnerOf(pid_t pid) {
  proc_bsdinfo info{};
  if (::proc_pidinfo(pid, PROC_PIDTBSDINFO, 0, &info, sizeof info) != sizeof info) {
    return Fail("proc_pidinfo " + std::to_string(pid) + ": " + std::strerror(errno));
  }
  return info.pbi_uid;
}

class libprocProcessList : public processList {
 public:
  Result<std::vector<Process>> Processes() override {
    // The first call, without a buffer, only asks how many processes there are; the second fetches
    // them. Processes may start in between, hence the spare slots: 400 reported gives room for
    // 464. The buffer's size is passed in bytes, while the result is a count of ids.
    int count = ::proc_listallpids(nullptr, 0);
    if (count <= 0) return Fail(std::string("proc_listallpids: ") + std::strerror(errno));
    std::vector<pid_t> pids(static_cast<std::size_t>(count) + 64);  // room for newcomers
    int bytes = static_cast<int>(pids.size() * sizeof(pid_t));
    count = ::proc_listallpids(pids.data(), bytes);
    if (count <= 0) return Fail(std::string("proc_listallpids: ") + std::strerror(errno));
    std::vector<Process> processes;
    // Runs to the second count, not to the vector's size, as the spare slots may be unfilled.
    for (int i = 0; i < count; ++i) {
      // A process whose owner can't be read, for one because it has just ended, is left out and
      // doesn't fail the whole list.
      Result<uid_t> owner = OwnerOf(pids[static_cast<std::size_t>(i)]);
      if (owner)
        processes.push_back(Process{.Pid = pids[static_cast<std::size_t>(i)], .Uid = *owner});
    }
    return processes;
  }

  Result<std::string> Exe(const Process& process) override {
    char path[PROC_PIDPATHINFO_MAXSIZE];
    if (::proc_pidpath(process.Pid, path, sizeof path) <= 0) {
      return Fail("proc_pidpath " + std::to_string(process.Pid) + ": " + std::strerror(errno));
    }
    return std::string(path);
  }
};

class osManager : public processManager {
 public:
  Result<Process> FindProcess(pid_t pid) override {
    // Signal 0 tests for existence without delivering anything, and EPERM still proves that the
    // process exists. Ids of 0 and below would address process groups.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) {
      return Fail("os: process " + std::to_string(pid) + " not found");
    }
    // Can still fail when the process ends after the check above.
    Result<uid_t> owner = OwnerOf(pid);
    if (!owner) return Fail(owner.error());
    return Process{.Pid = pid, .Uid = *owner};
  }

  // Returns once the signal is sent, without waiting for the process to end.
  Status Kill(const Process& process) override {
    if (::kill(process.Pid, SIGKILL) != 0) {
      return Fail("kill " + std::to_string(process.Pid) + ": " + std::strerror(errno));
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<processList> psProcessList(const SystemRoot&) {
  return std::make_unique<libprocProcessList>();
}

std::unique_ptr<processManager> osProcessManager() { return std::make_unique<osManager>(); }

}  // namespace tellora::sys
