// Processes for the launch tests: waiting for what another process does, the processes of a
// user id, and a user id of the test's own that no account and no process has.
#pragma once

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/testing.h"

namespace tellora::plugin::deploy::sessions::test_support {

// Waits (generously) for `condition`, which another process or task makes true.
inline bool Eventually(const std::function<bool()>& condition) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The value of field `name` ("State", "Uid", ...) of a process status text, blanks trimmed.
inline std::string StatusField(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with(name + ":")) continue;
    std::size_t start = line.find_first_not_of(" \t", name.size() + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "";
}

inline std::string StatusOf(pid_t pid) {
  return ::tellora::testing::ReadText("/proc/" + std::to_string(pid) + "/status");
}

// A process's state letter ('T' stopped, 'Z' ended but not yet reaped), or 0 when it is gone.
inline char StateOf(pid_t pid) {
  std::string state = StatusField(StatusOf(pid), "State");
  return state.empty() ? 0 : state[0];
}

// The processes whose real user is `uid` and that have not ended.
inline std::vector<pid_t> LiveProcessesOf(uid_t uid) {
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string status = StatusOf(std::stoi(name));
    std::istringstream ids(StatusField(status, "Uid"));
    uid_t real = 0;
    if (ids >> real && real == uid && !StatusField(status, "State").starts_with('Z')) {
      found.push_back(std::stoi(name));
    }
  }
  return found;
}

// A user id that no account and no process has, so that whatever runs with it is the test's.
inline uid_t UnusedUid() {
  for (uid_t uid = 3'900'000 + static_cast<uid_t>(::getpid() % 50'000);; ++uid) {
    if (::getpwuid(uid) == nullptr && LiveProcessesOf(uid).empty()) return uid;
  }
}

// Ends every process of `uid` when dropped, so that nothing the test started as that user
// outlives it, and a launch that waits on one returns.
class EndsProcessesOf {
 public:
  explicit EndsProcessesOf(uid_t uid) : uid_(uid) {}
  ~EndsProcessesOf() {
    for (pid_t pid : LiveProcessesOf(uid_)) ::kill(pid, SIGKILL);
  }
  EndsProcessesOf(const EndsProcessesOf&) = delete;
  EndsProcessesOf& operator=(const EndsProcessesOf&) = delete;

 private:
  uid_t uid_;
};

}  // namespace tellora::plugin::deploy::sessions::test_support
