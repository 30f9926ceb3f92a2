// Fakes shared by the queue's tests: a settable clock, a logger that keeps its entries and a
// scratch folder.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "plugin/queue/message_queue.h"

namespace tellora::plugin::queue::testing {

// Always half a second into the set second, so truncation to whole seconds shows.
class FakeTime : public TimeSource {
 public:
  explicit FakeTime(std::int64_t seconds) : seconds_(seconds) {}
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds_.load())) +
           std::chrono::milliseconds(500);
  }
  void Set(std::int64_t seconds) { seconds_ = seconds; }
  void Advance(std::int64_t seconds) { seconds_ += seconds; }

 private:
  std::atomic<std::int64_t> seconds_;
};

class RecordingWriter : public log::Writer {
 public:
  Status Write(std::string_view entry) override {
    std::lock_guard lock(mu_);
    lines_.emplace_back(entry);
    return {};
  }
  Status Close() override { return {}; }

  // Entries of `level` whose message is exactly `message` (for errors: code, blank, text).
  int Count(const log::LogLevel& level, const std::string& message) const {
    std::lock_guard lock(mu_);
    const std::string tail = level.name + " " + message + "\n";
    int count = 0;
    for (const auto& line : lines_) count += line.ends_with(tail) ? 1 : 0;
    return count;
  }
  bool Has(const log::LogLevel& level, const std::string& message) const {
    return Count(level, message) > 0;
  }
  // Entries of `level` whose message starts with `prefix`.
  int CountStarting(const log::LogLevel& level, const std::string& prefix) const {
    std::lock_guard lock(mu_);
    const std::string head = level.name + " " + prefix;
    int count = 0;
    for (const auto& line : lines_) count += line.find(head) != std::string::npos ? 1 : 0;
    return count;
  }
  std::string All() const {
    std::lock_guard lock(mu_);
    std::string all;
    for (const auto& line : lines_) all += line;
    return all;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

struct TestLog {
  std::shared_ptr<RecordingWriter> writer = std::make_shared<RecordingWriter>();
  log::LogPtr log = Make(writer);

  static log::LogPtr Make(const std::shared_ptr<RecordingWriter>& writer) {
    log::Config config;
    config.Name = "queue-test";
    config.LogLevel = log::kTrace;
    return std::make_shared<log::Log>(config, writer, log::Environment{{}, "host"});
  }
};

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "queue-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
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

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace tellora::plugin::queue::testing
