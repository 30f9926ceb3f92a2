// Helpers for the installation and configuration-writer tests: archives built with libzip, a
// scratch folder, the program's logger recording its entries, a configuration pointed at the
// scratch folder, and a fake of the process table.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "common/testing/testing.h"
#include "plugin/config/config.h"
#include "plugin/deploy/install.h"
#include "plugin/deploy/os_config.h"
#include "plugin/deploy/process.h"

namespace tellora::plugin::deploy::testing {

namespace fs = std::filesystem;

struct ZipEntry {
  std::string name;  // a name ending in "/" is a folder entry
  std::string content;
  mode_t mode = S_IFREG | 0644;  // recorded in the high 16 bits of the external attributes
};

// Writes a ZIP archive with `entries` in order, stored uncompressed so tests can damage them.
inline void WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr) << "zip_open " << code;
  for (const auto& entry : entries) {
    zip_int64_t index = -1;
    if (entry.name.ends_with('/')) {
      index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      zip_source_t* source =
          zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
      index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
      if (index < 0) zip_source_free(source);
    }
    ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
    const auto at = static_cast<zip_uint64_t>(index);
    ASSERT_EQ(zip_set_file_compression(archive, at, ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                               static_cast<zip_uint32_t>(entry.mode) << 16),
              0);
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Flips one byte of the first place `content` is stored in the file at `path`.
inline void Damage(const fs::path& path, const std::string& content) {
  std::string bytes = ReadFile(path);
  const auto at = bytes.find(content);
  ASSERT_NE(at, std::string::npos);
  bytes[at] ^= 0x20;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline mode_t Permissions(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Every path below `root`, relative to it, sorted.
inline std::vector<std::string> Listing(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    paths.push_back(entry.path().lexically_relative(root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

using ::tellora::testing::CapturingWriter;
using ::tellora::testing::ScratchFolder;

// Each entry of `levels` that `writer` holds, as its level's bare name, one blank and its
// message.
inline std::vector<std::string> Messages(const CapturingWriter& writer,
                                         const std::vector<log::LogLevel>& levels) {
  std::vector<std::string> messages;
  for (const auto& line : writer.Entries()) {
    for (const auto& level : levels) {
      const auto at = line.find(" " + level.name + " ");
      if (at == std::string::npos) continue;
      const std::size_t start = at + level.name.size() + 2;
      messages.push_back(level.String() + " " + line.substr(start, line.size() - start - 1));
      break;
    }
  }
  return messages;
}

// The program's logger (the one the operations take from the registry), writing nowhere but
// to a fresh CapturingWriter per test.
inline std::shared_ptr<CapturingWriter> RecordProgramLog() {
  static const bool created = [] {
    log::Config config;
    config.LogLevel = log::kTrace;
    config.Destination = log::kDiscard;
    log::Create(config);
    return true;
  }();
  (void)created;
  auto writer = std::make_shared<CapturingWriter>();
  log::Get()->SetWriter(writer);
  return writer;
}

class FakeProcesses : public processList, public processManager {
 public:
  struct Entry {
    Process process;
    std::string exe;
  };
  explicit FakeProcesses(std::vector<Entry> table) : table_(std::move(table)) {}

  Result<std::vector<Process>> Processes() override {
    std::vector<Process> all;
    for (const auto& entry : table_) all.push_back(entry.process);
    return all;
  }
  Result<std::string> Exe(const Process& process) override {
    for (const auto& entry : table_) {
      if (entry.process == process) return entry.exe;
    }
    return Fail("no such process");
  }
  Result<Process> FindProcess(pid_t pid) override { return Process{.Pid = pid}; }
  Status Kill(const Process& process) override {
    killed.push_back(process.Pid);
    return {};
  }

  std::vector<pid_t> killed;

 private:
  std::vector<Entry> table_;
};

// The scratch folder as the plugin's world: the plugin's program in "plugin/", the tray's
// bundle "Tray.app/Contents", the archive "plugin/tray.zip".
class DeployWorld {
 public:
  explicit DeployWorld(std::string configSource = "") {
    cfg.TelloraTray.MacOSDstPath = Dst().string();
    cfg.TelloraTray.ExeFileName = "TelloraTray";
    cfg.TelloraTray.ConfigFileName = "configuration.json";
    cfg.TelloraTray.ZipFileName = "tray.zip";
    cfg.TelloraTray.AddToAutorun = true;
    cfg.TelloraTray.ConfigSource = std::move(configSource);
    fs::create_directories(scratch_.Path() / "plugin");
  }
  DeployWorld(const DeployWorld&) = delete;
  DeployWorld& operator=(const DeployWorld&) = delete;

  // Installs this world's tray, ending processes through `processes`; the login item is only
  // counted in autorun_calls.
  Result<InstallResult> Install(FakeProcesses& processes) {
    return installTelloraTray(Installation{
        .cfg = cfg,
        .baseFolder = baseFolder((scratch_.Path() / "plugin" / "tellora-plugin").string()),
        .processes = processes,
        .manager = processes,
        .log = *log::Get(),
        .addToAutorun = [this](log::Log&) { ++autorun_calls; },
    });
  }

  fs::path Root() const { return scratch_.Path(); }
  fs::path Dst() const { return scratch_.Path() / "Tray.app" / "Contents"; }
  fs::path Exe() const { return Dst() / "MacOS" / "TelloraTray"; }
  fs::path Zip() const { return scratch_.Path() / "plugin" / "tray.zip"; }
  fs::path ConfigFile() const { return Dst() / "Resources" / "configuration.json"; }

  std::shared_ptr<CapturingWriter> log = RecordProgramLog();  // the program's logger
  config::Config cfg;
  int autorun_calls = 0;

 private:
  ScratchFolder scratch_;
};

// Sets the process's file-creation mask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

}  // namespace tellora::plugin::deploy::testing
