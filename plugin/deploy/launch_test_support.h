// Helpers for the tests of launching, start at login and removal: a logger
// that keeps its entries, a scratch folder for stand-in programs and system
// roots, and fakes of the process interfaces.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "plugin/deploy/process.h"
#include "plugin/deploy/users.h"

namespace tellora::plugin::deploy::test_support {

class CapturingWriter : public log::Writer {
 public:
  Status Write(std::string_view entry) override {
    std::lock_guard lock(mu_);
    all_ += entry;
    return {};
  }
  Status Close() override { return {}; }
  std::string Joined() const {
    std::lock_guard lock(mu_);
    return all_;
  }

 private:
  mutable std::mutex mu_;
  std::string all_;
};

// A logger at TRACE whose entries end up in one text.
class CapturingLog {
 public:
  CapturingLog() {
    log::Config config;
    config.Name = "deploy-test";
    config.LogLevel = log::kTrace;
    config.Destination = log::kDiscard;
    log_ = std::make_shared<log::Log>(config, writer_);
  }
  log::Log& operator*() const { return *log_; }
  std::string Text() const { return writer_->Joined(); }

 private:
  std::shared_ptr<CapturingWriter> writer_ = std::make_shared<CapturingWriter>();
  log::LogPtr log_;
};

// A fresh folder, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "tellora-deploy-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content) {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  // An executable shell script `relative` running `body`.
  std::filesystem::path Program(const std::filesystem::path& relative, const std::string& body) {
    std::filesystem::path file = Write(relative, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
  }

  std::string Read(const std::filesystem::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path path_;
};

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
