// The process table of Linux: one folder per process below /proc, its owner
// the folder's owner and its executable the target of the "exe" link.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>

#include "common/system/process_table.h"

namespace tellora::sys {

namespace {

// Tells process folders from the other entries of /proc. The whole name must be a number above 0:
// "self" fails at its first character, "12a" leaves "a" unread, and a number too large for pid_t
// is reported by from_chars as an error.
std::optional<pid_t> ParsePid(const std::string& name) {
  pid_t pid = 0;
  auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (failed != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

Result<uid_t> OwnerOf(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    return Fail("stat " + folder.string() + ": " + std::strerror(errno));
  }
  return info.st_uid;
}

// Reads below the given root, whereas osManager further down always asks the live system, since it
// signals real processes.
class procProcessList : public processList {
 public:
  explicit procProcessList(const SystemRoot& root) : proc_(root.Join("/proc")) {}

  Result<std::vector<Process>> Processes() override {
    std::error_code error;
    std::filesystem::directory_iterator it(proc_, error);
    if (error) return Fail("open " + proc_.string() + ": " + error.message());
    std::vector<Process> processes;
    // increment reports through `error` instead of throwing, and on failure the iterator becomes
    // the end iterator. The loop then stops, and the check after it returns the error instead of a
    // partial list.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
      std::optional<pid_t> pid = ParsePid(it->path().filename().string());
      if (!pid) continue;
      Result<uid_t> owner = OwnerOf(it->path());
      if (owner) processes.push_back(Process{.Pid = *pid, .Uid = *owner});  // else it ended
    }
    if (error) return Fail("read " + proc_.string() + ": " + error.message());
    return processes;
  }

  Result<std::string> Exe(const Process& process) override {
    std::filesystem::path link = proc_ / std::to_string(process.Pid) / "exe";
    std::error_code error;
    // Reads the link's text without resolving it, so this works even when the file is gone. The
    // kernel then appends a mark: "/usr/bin/app (deleted)" is cut by 10 characters to
    // "/usr/bin/app".
    std::string target = std::filesystem::read_symlink(link, error).string();
    if (error) return Fail("readlink " + link.string() + ": " + error.message());
    // A process keeps running from a file deleted under it; its path is still the one it ran.
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
    return target;
  }

 private:
  std::filesystem::path proc_;
};

class osManager : public processManager {
 public:
  Result<Process> FindProcess(pid_t pid) override {
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means that it
    // does but belongs to someone else. Numbers of 0 and below are refused first because kill
    // takes them for process groups.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) {
      return Fail("os: process " + std::to_string(pid) + " not found");
    }
    // The process may end after the check above; the caller then gets the error of stat.
    Result<uid_t> owner = OwnerOf("/proc/" + std::to_string(pid));
    if (!owner) return Fail(owner.error());
    return Process{.Pid = pid, .Uid = *owner};
  }

  // Expects a Pid above 0, as FindProcess gives. Success means that the signal was sent, not that
  // the process is already gone.
  Status Kill(const Process& process) override {
    if (::kill(process.Pid, SIGKILL) != 0) {
      return Fail("kill " + std::to_string(process.Pid) + ": " + std::strerror(errno));
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<processList> psProcessList(const SystemRoot& root) {
  return std::make_unique<procProcessList>(root);
}

std::unique_ptr<processManager> osProcessManager() { return std::make_unique<osManager>(); }

}  // namespace tellora::sys
