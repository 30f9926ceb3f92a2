// Helpers shared by this folder's tests: a logger that keeps its entries, a
// scratch directory, and one encrypted test key made once per test binary.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "plugin/config/legacy_pem_writer.h"

namespace tellora::plugin::config::test_support {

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

  // All entries in one text, for substring checks.
  std::string Joined() const {
    std::string all;
    for (const auto& entry : Entries()) all += entry;
    return all;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> entries_;
};

// A logger at TRACE writing into `writer`, outside the registry.
inline log::LogPtr CapturingLog(const std::shared_ptr<CapturingWriter>& writer) {
  log::Config config;
  config.Name = "config-test";
  config.LogLevel = log::kTrace;
  config.Destination = log::kDiscard;
  return std::make_shared<log::Log>(config, writer);
}

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tellora-config-XXXXXX");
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

  // Writes `content` to `relative`, creating folders on the way; returns its path.
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content,
                              std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write) {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    std::filesystem::permissions(file, mode);
    return file;
  }

 private:
  std::filesystem::path path_;
};

inline constexpr char kPassphrase[] = "0123456789abcdef";

struct TestKey {
  PkeyPtr key;
  std::string pem;  // encrypted with kPassphrase
};

// Whether some entry holds both `level` (e.g. "ERROR") and `message`.
inline bool Logged(const CapturingWriter& writer, std::string_view level,
                   std::string_view message) {
  for (const auto& entry : writer.Entries()) {
    if (entry.find(level) != std::string::npos && entry.find(message) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// RSA keys take a while to make, so the tests share one.
inline const TestKey& SharedRsaKey() {
  static const TestKey shared = [] {
    TestKey made;
    auto key = GenerateRsaKey(2048);
    if (!key) throw std::runtime_error(key.error().Text());
    auto pem = WriteEncryptedPkcs8Pem(key->get(), kPassphrase);
    if (!pem) throw std::runtime_error(pem.error().Text());
    made.key = std::move(*key);
    made.pem = std::move(*pem);
    return made;
  }();
  return shared;
}

}  // namespace tellora::plugin::config::test_support
