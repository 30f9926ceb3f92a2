/*
 * Checks which passphrase files the reader accepts, which it refuses and how it words the refusal.
 * Every test works in its own scratch folder, whose Write makes files owner-only unless given
 * another mode, so a refusal comes from the one property the test changes. Messages are compared
 * in full or by their ending, so rewording them in the reader means changing them here too.
 */
#include "plugin/config/passphrase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "plugin/config/test_support.h"

namespace tellora::plugin::config {
namespace {

using std::filesystem::perms;

TEST(Passphrase, FileContentLessOneTrailingLineBreak) {
  struct Case {
    std::string content;
    std::string passphrase;
  };
  // Just one line break goes, with the carriage return before it if there is one. Two line feeds
  // therefore leave one behind, and spaces count as part of the passphrase.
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
  // The first two modes are 0640 and 0602, each a single bit beyond the accepted 0600. A lone line
  // break counts as empty because the reader tests for emptiness after trimming.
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
    // Comparing the whole message also proves that the content isn't in it, since any extra text
    // would break the equality.
    EXPECT_EQ(passphrase.error().Text(),
              "help-desk chat passphrase file (" + file.string() + ") " + c.problem);
  }
}

// The file's owner decides who may unlock the key: only the account the plugin runs as.
TEST(Passphrase, AFileOfAnotherAccountIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account takes root";
  test_support::ScratchDir dir;
  auto file = dir.Write(kPassphraseFileName, "secret-passphrase");
  // Root can open the file whoever owns it, so the refusal comes from the owner check and not from
  // a failed open.
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  auto passphrase = ReadPassphraseFile(file);
  ASSERT_FALSE(passphrase);
  EXPECT_EQ(passphrase.error().Text(),
            "help-desk chat passphrase file (" + file.string() +
                ") is owned by uid 65534, not by the account the plugin runs as (uid 0)");
}

// A link would have the target's owner and mode checked, whoever made the link.
TEST(Passphrase, ALinkIsNotFollowed) {
  test_support::ScratchDir dir;
  auto good = dir.Write("good", "secret-passphrase");
  // The target is accepted under its own name, so what is refused below is the link and not the
  // file behind it.
  ASSERT_TRUE(ReadPassphraseFile(good));
  const auto link = dir.path() / kPassphraseFileName;
  std::filesystem::create_symlink(good, link);
  auto passphrase = ReadPassphraseFile(link);
  ASSERT_FALSE(passphrase);
  EXPECT_EQ(passphrase.error().Text(), "help-desk chat passphrase file (" + link.string() +
                                           ") can't be opened: Too many levels of symbolic links");
}

TEST(Passphrase, AFileLargerThanAnyPassphraseIsRefused) {
  test_support::ScratchDir dir;
  // The limit is inclusive: 65536 bytes still pass and 65537 don't.
  EXPECT_TRUE(ReadPassphraseFile(dir.Write("at", std::string(64 * 1024, 'p'))));
  auto file = dir.Write("over", std::string(64 * 1024 + 1, 'p'));
  auto passphrase = ReadPassphraseFile(file);
  ASSERT_FALSE(passphrase);
  // The file is named twice because the reader puts its own prefix before the complete error of
  // the failed read.
  EXPECT_EQ(passphrase.error().Text(), "help-desk chat passphrase file (" + file.string() +
                                           ") can't be read: read " + file.string() +
                                           ": larger than 65536 bytes");
}

TEST(Passphrase, MissingFileOrDirectoryIsRefused) {
  test_support::ScratchDir dir;
  auto missing = ReadPassphraseFile(dir.path() / kPassphraseFileName);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Text().ends_with("can't be opened: No such file or directory"))
      << missing.error().Text();
  // A directory can be opened for reading, so it gets as far as the file type check. With mode
  // 0700 and our own account as owner, the owner and mode checks would have nothing to object to.
  std::filesystem::permissions(dir.path(), perms::owner_all);
  auto directory = ReadPassphraseFile(dir.path());
  ASSERT_FALSE(directory);
  EXPECT_TRUE(directory.error().Text().ends_with("is not a regular file"))
      << directory.error().Text();
}

}  // namespace
}  // namespace tellora::plugin::config
