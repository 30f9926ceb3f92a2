// Test helpers shared by every component's tests: a log writer that keeps its
// entries, a logger built on it, a scratch folder removed at the end, and whole-file
// reads and writes.
// Thread-safety: CapturingWriter may be written from any thread.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/log/log.h"

namespace tellora::testing {

class CapturingWriter : public log::Writer {
 public:
  Status Write(std::string_view entry) override {
    std::lock_guard lock(mu_);
    entries_.emplace_back(entry);
    return {};
  }
  Status Close() override { return {}; }

  std::vector<std::string> Entries() const {
    std::lock_guard lock(mu_);
    return entries_;
  }
  int Size() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(entries_.size());
  }

  // How many entries contain `text`.
  int Count(std::string_view text) const {
    std::lock_guard lock(mu_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
      return e.find(text) != std::string::npos;
    }));
  }
  bool Has(std::string_view text) const { return Count(text) > 0; }

  // Entries of `level` whose message is exactly `message` (for errors: the code, a
  // blank and the text).
  int CountExact(const log::LogLevel& level, std::string_view message) const {
    const std::string tail = level.name + " " + std::string(message) + "\n";
    std::lock_guard lock(mu_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const auto& e) { return e.ends_with(tail); }));
  }
  bool HasExact(const log::LogLevel& level, std::string_view message) const {
    return CountExact(level, message) > 0;
  }

  // Entries of `level` whose message starts with `prefix`.
  int CountStarting(const log::LogLevel& level, std::string_view prefix) const {
    const std::string head = level.name + " " + std::string(prefix);
    return Count(head);
  }

  std::string All() const {
    std::lock_guard lock(mu_);
    std::string all;
    for (const auto& entry : entries_) all += entry;
    return all;
  }

  void Clear() {
    std::lock_guard lock(mu_);
    entries_.clear();
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> entries_;
};

// A logger at level TRACE, text layout, writing into a CapturingWriter.
struct TestLog {
  std::shared_ptr<CapturingWriter> writer = std::make_shared<CapturingWriter>();
  log::LogPtr log = Make(writer);

  static log::LogPtr Make(const std::shared_ptr<CapturingWriter>& writer) {
    log::Config config;
    config.Name = "test";
    config.LogLevel = log::kTrace;
    return std::make_shared<log::Log>(config, writer, log::Environment{{}, "host"});
  }
};

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tellora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // A test may have taken its own write permission away; the folder goes all the same.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Writes `content` to `name` below the folder, creating parent folders.
  std::string Write(const std::string& name, std::string_view content) const {
    std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
  }

  // The content of `name` below the folder; empty when it can't be read.
  std::string Read(const std::string& name) const;

  // The names of the folder's entries (not those below them), sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the file's content with `text`; the folder must exist.
inline void WriteText(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ScratchFolder::Read(const std::string& name) const {
  return ReadText(File(name));
}

}  // namespace tellora::testing
