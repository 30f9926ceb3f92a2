#include "plugin/config/passphrase.h"

#include <gtest/gtest.h>

#include "plugin/config/test_support.h"

namespace tellora::plugin::config {
namespace {

using std::filesystem::perms;

TEST(Passphrase, FileContentLessOneTrailingLineBreak) {
  struct Case {
    std::string content;
    std::string passphrase;
  };
  const std::vector<Case> cases = {
      {"0123456789abcdef", "0123456789abcdef"},
      {"0123456789abcdef\n", "0123456789abcdef"},
      {"0123456789abcdef\r\n", "0123456789abcdef"},
      {"0123456789abcdef\n\n", "0123456789abcdef\n"},
      {" spaced \n", " spaced "},
  };
  test_support::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    auto passphrase = ReadPassphraseFile(dir.Write(kPassphraseFileName, c.content));
    ASSERT_TRUE(passphrase) << passphrase.error().Text();
    EXPECT_EQ(*passphrase, c.passphrase);
  }
}

TEST(Passphrase, RefusedFilesNameTheFileButNeverTheContent) {
  struct Case {
    std::string name;
    std::string content;
    perms mode;
    std::string problem;
  };
  const perms owner = perms::owner_read | perms::owner_write;
  const std::vector<Case> cases = {
      {"group may read", "secret-passphrase", owner | perms::group_read,
       "is readable or writable by group or others"},
      {"others may write", "secret-passphrase", owner | perms::others_write,
       "is readable or writable by group or others"},
      {"empty", "", owner, "is empty"},
      {"only a line break", "\n", owner, "is empty"},
  };
  test_support::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = dir.Write(kPassphraseFileName, c.content, c.mode);
    auto passphrase = ReadPassphraseFile(file);
    ASSERT_FALSE(passphrase);
    EXPECT_EQ(passphrase.error().Text(),
              "help-desk chat passphrase file (" + file.string() + ") " + c.problem);
  }
}

TEST(Passphrase, MissingFileOrDirectoryIsRefused) {
  test_support::ScratchDir dir;
  auto missing = ReadPassphraseFile(dir.path() / kPassphraseFileName);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Text().ends_with("can't be opened: No such file or directory"))
      << missing.error().Text();
  std::filesystem::permissions(dir.path(), perms::owner_all);
  auto directory = ReadPassphraseFile(dir.path());
  ASSERT_FALSE(directory);
  EXPECT_TRUE(directory.error().Text().ends_with("is not a regular file"))
      << directory.error().Text();
}

}  // namespace
}  // namespace tellora::plugin::config
