/*
 * Holds the platform's OpenBeneath and the walk by components to the same results, by running each
 * test over both through one function pointer type. The fixture lays out a home folder with links
 * leading out of it. A successful open is mostly judged by the content read from its descriptor, a
 * failed one by its full error text.
 */
#include "common/system/open_beneath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/system/file_read.h"
#include "common/testing/testing.h"

namespace tellora::sys {
namespace {

namespace fs = std::filesystem;
using tellora::testing::ScratchFolder;

// A folder whose owner planted links to a file outside it, at each place of a path.
class OpenBeneathTest : public ::testing::Test {
 protected:
  OpenBeneathTest() {
    scratch_.Write("home/.config/locale.conf", "mine");
    scratch_.Write("secret/locale.conf", "root's");
    // The links differ in form: this one has an absolute target, while "../../secret" below is
    // resolved from home/a, where the link lies, and so reaches the same folder.
    fs::create_directory_symlink(scratch_.File("secret"), scratch_.File("home/linked"));
    fs::create_directories(scratch_.File("home/a"));
    fs::create_directory_symlink("../../secret", scratch_.File("home/a/deeper"));
    fs::create_symlink(scratch_.File("secret/locale.conf"), scratch_.File("home/.config/file"));
    // Lies beside home, not in it, to stand for the folder argument itself.
    fs::create_directory_symlink(scratch_.File("home"), scratch_.File("home-link"));
  }

  ScratchFolder scratch_;
};

using Opener = Result<UniqueFd> (*)(const std::string&, const std::string&);

TEST_F(OpenBeneathTest, OpensOnlyWhatLiesBeneathWithoutALink) {
  const std::string home = scratch_.File("home");
  struct Case {
    std::string relative;
    std::string want;  // the content, or the error's reason
  };
  // The second row shows that "." and empty components are dropped. The four rows wanting "not a
  // path beneath the folder" fail on their text alone, before any open.
  const Case cases[] = {
      {".config/locale.conf", "mine"},
      {"./.config//locale.conf", "mine"},
      {"linked/locale.conf", "Too many levels of symbolic links"},
      {"a/deeper/locale.conf", "Too many levels of symbolic links"},
      {".config/file", "Too many levels of symbolic links"},
      {"../secret/locale.conf", "not a path beneath the folder"},
      {".config/../../secret/locale.conf", "not a path beneath the folder"},
      {scratch_.File("secret/locale.conf"), "not a path beneath the folder"},
      {"", "not a path beneath the folder"},
      {".config/missing", "No such file or directory"},
  };
  for (Opener open : {&OpenBeneath, &OpenBeneathByComponents}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((open == &OpenBeneath ? "in one go: " : "by components: ") + c.relative);
      auto file = open(home, c.relative);
      if (!file) {
        // The relative path is appended as given, so the absolute row expects a double slash after
        // home. A row that wants "mine" fails here too, as no error ends in that.
        EXPECT_EQ(file.error().Text(), "open " + home + "/" + c.relative + ": " + c.want);
        continue;
      }
      // Had a link been followed, the content would be "root's", which no row wants.
      EXPECT_EQ(ReadToEnd(*file, c.relative, 100).value_or("?"), c.want);
    }
  }
}

TEST_F(OpenBeneathTest, TheFolderItselfIsTheCallersAndMayBeALink) {
  for (Opener open : {&OpenBeneath, &OpenBeneathByComponents}) {
    // The link is followed because it is the folder argument; the same link as a component of the
    // relative path would be refused.
    auto file = open(scratch_.File("home-link"), ".config/locale.conf");
    ASSERT_TRUE(file) << file.error().Text();
    EXPECT_EQ(ReadToEnd(*file, "locale.conf", 100).value_or("?"), "mine");
  }
}

TEST_F(OpenBeneathTest, AFifoIsOpenedWithoutWaitingForAWriter) {
  // No one opens the writing end, so an open without O_NONBLOCK would hang the test. The FIFO is
  // handed back and not refused: checking the kind is left to the caller.
  ASSERT_EQ(::mkfifo(scratch_.File("home/.config/fifo").c_str(), 0600), 0);
  for (Opener open : {&OpenBeneath, &OpenBeneathByComponents}) {
    auto file = open(scratch_.File("home"), ".config/fifo");
    ASSERT_TRUE(file) << file.error().Text();
    struct stat facts {};
    ASSERT_EQ(::fstat(file->Get(), &facts), 0);
    EXPECT_TRUE(S_ISFIFO(facts.st_mode));
  }
}

}  // namespace
}  // namespace tellora::sys
