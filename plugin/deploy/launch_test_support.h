// Helpers for the tests of launching, start at login and removal: stand-in programs
// written into the shared scratch folder, and fakes of the process interfaces.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/testing/testing.h"
#include "plugin/deploy/process.h"
#include "plugin/deploy/users.h"

namespace tellora::plugin::deploy::test_support {

// An executable shell script `name` below `folder` running `body`.
inline std::filesystem::path WriteProgram(const ::tellora::testing::ScratchFolder& folder,
                                          const std::string& name, const std::string& body) {
  std::filesystem::path file = folder.Write(name, "#!/bin/sh\n" + body + "\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
}

// A stand-in body that appends its arguments, one line per run, to `file`.
inline std::string RecordArgs(const std::filesystem::path& file) {
  return "echo \"$*\" >> '" + file.string() + "'";
}

// A process table given by the test; an executable of nullopt can't be read.
class FakeProcessList : public processList {
 public:
  std::vector<std::pair<Process, std::optional<std::string>>> table;
  std::optional<Error> failure;

  Result<std::vector<Process>> Processes() override {
    if (failure) return Fail(*failure);
    std::vector<Process> processes;
    for (const auto& row : table) processes.push_back(row.first);
    return processes;
  }
  Result<std::string> Exe(const Process& process) override {
    for (const auto& [row, exe] : table) {
      if (row.Pid == process.Pid && exe) return *exe;
    }
    return Fail("no executable");
  }
};

// Records the processes it kills; `missing` can't be found, `unkillable` fail to die.
class FakeProcessManager : public processManager {
 public:
  std::set<pid_t> missing;
  std::set<pid_t> unkillable;
  std::vector<pid_t> killed;
  std::vector<std::string>* events = nullptr;  // gets "kill <pid>" when set

  Result<Process> FindProcess(pid_t pid) override {
    if (missing.contains(pid)) return Fail("os: process not found");
    return Process{.Pid = pid};
  }
  Status Kill(const Process& process) override {
    if (events != nullptr) events->push_back("kill " + std::to_string(process.Pid));
    if (unkillable.contains(process.Pid)) return Fail("operation not permitted");
    killed.push_back(process.Pid);
    return {};
  }
};

class FakeUserAccounts : public userAccounts {
 public:
  std::map<std::string, uid_t> uids;
  Result<uid_t> LookupUid(const std::string& name) override {
    auto found = uids.find(name);
    if (found == uids.end()) return Fail("user: unknown user " + name);
    return found->second;
  }
};

}  // namespace tellora::plugin::deploy::test_support
