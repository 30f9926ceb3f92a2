// Helpers shared by this folder's tests: a scratch directory for key and passphrase files,
// a look into the shared capturing writer, and one encrypted test key made once per test
// binary.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/testing/testing.h"
#include "plugin/config/legacy_pem_writer.h"

namespace tellora::plugin::config::test_support {

// The shared scratch folder writing files owner-only unless told otherwise, as the agent
// keeps its key and passphrase files; the reader refuses files others may read.
class ScratchDir : public ::tellora::testing::ScratchFolder {
 public:
  const std::filesystem::path& path() const { return Path(); }

  // Writes `content` to `relative`, creating folders on the way; returns its path.
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content,
                              std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write) {
    std::filesystem::path file = ScratchFolder::Write(relative.string(), content);
    std::filesystem::permissions(file, mode);
    return file;
  }
};

inline constexpr char kPassphrase[] = "0123456789abcdef";

struct TestKey {
  PkeyPtr key;
  std::string pem;  // encrypted with kPassphrase
};

// Whether some entry holds both `level` (e.g. "ERROR") and `message`.
inline bool Logged(const ::tellora::testing::CapturingWriter& writer, std::string_view level,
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
