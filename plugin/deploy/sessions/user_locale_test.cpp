#include "plugin/deploy/sessions/user_locale.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/testing/testing.h"

namespace tellora::plugin::deploy::sessions {
namespace {

using Texts = std::vector<std::string>;

TEST(LocaleAssignmentsTest, TakesOnlyLocaleVariablesWithLocaleValues) {
  struct Case {
    const char* name;
    const char* text;
    Texts want;
  };
  const Case cases[] = {
      {"plain", "LANG=de_DE.UTF-8\n", {"LANG=de_DE.UTF-8"}},
      {"quotes, comments, export and blanks",
       "# written by the region settings\n\n  export "
       "LANG=\"fr_FR.UTF-8\"\r\nLC_TIME='en_GB.UTF-8'\n",
       {"LANG=fr_FR.UTF-8", "LC_TIME=en_GB.UTF-8"}},
      {"given in the order of the names, the later line winning",
       "LC_TIME=de_AT.UTF-8\nLANGUAGE=de_AT:de\nLANG=C\nLANG=de_AT.UTF-8\n",
       {"LANG=de_AT.UTF-8", "LANGUAGE=de_AT:de", "LC_TIME=de_AT.UTF-8"}},
      {"a modifier", "LC_MESSAGES=sr_RS.UTF-8@latin", {"LC_MESSAGES=sr_RS.UTF-8@latin"}},
      {"other variables are not ours to set",
       "PATH=/tmp\nLD_PRELOAD=/tmp/x.so\nLC_ALL=de_DE.UTF-8\nQT_QPA_PLATFORM=offscreen\n",
       {}},
      {"values that are not locale names",
       "LANG=de_DE; touch /tmp/x\nLC_TIME=$(id)\nLC_NUMERIC=\nLC_PAPER=a b\nLANG=de:DE\n",
       {}},
      {"no line ending and no equals sign", "LANG\nLC_TIME=C.UTF-8", {"LC_TIME=C.UTF-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(localeAssignments(c.text), c.want);
  }
  // No locale name is longer than this.
  EXPECT_EQ(localeAssignments("LANG=" + std::string(100, 'a')).size(), 1u);
  EXPECT_EQ(localeAssignments("LANG=" + std::string(101, 'a')), Texts{});
}

TEST(AccountRecordLocaleTest, ReadsTheLanguageAndFormatsOfTheUserSection) {
  EXPECT_EQ(accountRecordLocale("[User]\nLanguage=de_DE.UTF-8\nXSession=\nSystemAccount=false\n"),
            (Texts{"LANG=de_DE.UTF-8", "LANGUAGE=de_DE"}));
  EXPECT_EQ(
      accountRecordLocale("[User]\nLanguage=en_US.UTF-8\nFormatsLocale=de_DE.UTF-8\n"),
      (Texts{"LANG=en_US.UTF-8", "LANGUAGE=en_US", "LC_NUMERIC=de_DE.UTF-8", "LC_TIME=de_DE.UTF-8",
             "LC_MONETARY=de_DE.UTF-8", "LC_PAPER=de_DE.UTF-8", "LC_MEASUREMENT=de_DE.UTF-8"}));
  EXPECT_EQ(accountRecordLocale("[User]\nLanguage=sr_RS.UTF-8@latin\n"),
            (Texts{"LANG=sr_RS.UTF-8@latin", "LANGUAGE=sr_RS@latin"}));
  // Another section's keys, an empty language, a value that is not a locale: nothing.
  EXPECT_EQ(accountRecordLocale("[InputSource0]\nLanguage=de_DE.UTF-8\n[User]\nLanguage=\n"),
            Texts{});
  EXPECT_EQ(accountRecordLocale("[User]\nLanguage=de_DE.UTF-8 `id`\n"), Texts{});
}

// A file system root of the test's own with one user, alice, whose home is /home/alice.
class UserLocaleTest : public ::testing::Test {
 protected:
  UserLocaleTest() {
    session_.user = "alice";
    session_.uid = ::getuid();
    session_.home = "/home/alice";
  }
  Texts Locale() const { return userLocale(session_, root_.Path().string()); }

  ::tellora::testing::ScratchFolder root_;
  UserSession session_;
};

TEST_F(UserLocaleTest, TheFirstSourceWithAnyVariableWinsWhole) {
  EXPECT_EQ(Locale(), Texts{});
  root_.Write("etc/default/locale", "LANG=en_GB.UTF-8\nLC_PAPER=en_GB.UTF-8\n");
  EXPECT_EQ(Locale(), (Texts{"LANG=en_GB.UTF-8", "LC_PAPER=en_GB.UTF-8"}));
  root_.Write("etc/locale.conf", "LANG=en_IE.UTF-8\n");
  EXPECT_EQ(Locale(), Texts{"LANG=en_IE.UTF-8"});
  root_.Write("var/lib/AccountsService/users/alice", "[User]\nLanguage=fr_FR.UTF-8\n");
  EXPECT_EQ(Locale(), (Texts{"LANG=fr_FR.UTF-8", "LANGUAGE=fr_FR"}));
  root_.Write("home/alice/.config/locale.conf", "LC_TIME=de_DE.UTF-8\n");
  EXPECT_EQ(Locale(), Texts{"LC_TIME=de_DE.UTF-8"});
  // A file that gives nothing usable leaves the choice to the next source.
  root_.Write("home/alice/.config/locale.conf", "LC_ALL=de_DE.UTF-8\n");
  EXPECT_EQ(Locale(), (Texts{"LANG=fr_FR.UTF-8", "LANGUAGE=fr_FR"}));
}

TEST_F(UserLocaleTest, AUsersFileIsReadOnlyAsTheirOwnRegularFile) {
  root_.Write("etc/default/locale", "LANG=en_GB.UTF-8\n");
  const Texts system = {"LANG=en_GB.UTF-8"};
  // A link at the file's own name, to a file the user should not see through us.
  std::string secret = root_.Write("root/locale.conf", "LANG=ja_JP.UTF-8\n");
  std::filesystem::create_directories(root_.Path() / "home/alice/.config");
  std::filesystem::create_symlink(secret, root_.File("home/alice/.config/locale.conf"));
  EXPECT_EQ(Locale(), system);

  // A file of somebody else's: neither the user's nor, in the user's home, root's.
  std::filesystem::remove(root_.File("home/alice/.config/locale.conf"));
  std::string file = root_.Write("home/alice/.config/locale.conf", "LANG=ja_JP.UTF-8\n");
  if (::getuid() == 0) {
    session_.uid = 1000;
    for (uid_t owner : {4321, 0}) {
      SCOPED_TRACE(owner);
      ASSERT_EQ(::chown(file.c_str(), owner, owner), 0);
      EXPECT_EQ(Locale(), system);
    }
  } else {
    session_.uid = ::getuid() + 1;
    EXPECT_EQ(Locale(), system);
  }

  // A folder, or a pipe nobody writes to, is not read (nor waited on).
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  EXPECT_EQ(Locale(), system);
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  session_.uid = ::getuid();
  EXPECT_EQ(Locale(), system);
}

TEST_F(UserLocaleTest, NoLinkBelowTheHomeFolderIsFollowed) {
  root_.Write("etc/default/locale", "LANG=en_GB.UTF-8\n");
  // A folder only root may enter, whose locale the user would like to read through us.
  root_.Write("root/.config/locale.conf", "LANG=ja_JP.UTF-8\n");
  std::filesystem::permissions(root_.Path() / "root", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(root_.Path() / "home/alice");
  std::filesystem::create_directory_symlink(root_.Path() / "root/.config",
                                            root_.Path() / "home/alice/.config");
  EXPECT_EQ(Locale(), Texts{"LANG=en_GB.UTF-8"});

  // The home folder's own path is the user database's: a link there is root's doing.
  std::filesystem::remove(root_.Path() / "home/alice/.config");
  std::filesystem::remove(root_.Path() / "home/alice");
  root_.Write("users/alice/.config/locale.conf", "LANG=de_DE.UTF-8\n");
  std::filesystem::create_directory_symlink(root_.Path() / "users/alice",
                                            root_.Path() / "home/alice");
  EXPECT_EQ(Locale(), Texts{"LANG=de_DE.UTF-8"});
}

TEST_F(UserLocaleTest, AFileLargerThanAnyLocaleFileIsNotRead) {
  root_.Write("etc/default/locale", "LANG=en_GB.UTF-8\n");
  const std::string line = "LANG=de_DE.UTF-8\n";
  const std::string atBound = line + "#" + std::string(64 * 1024 - line.size() - 2, ' ') + "\n";
  ASSERT_EQ(atBound.size(), 64u * 1024);
  for (const char* path : {"home/alice/.config/locale.conf", "etc/locale.conf"}) {
    SCOPED_TRACE(path);
    root_.Write(path, atBound);
    EXPECT_EQ(Locale(), Texts{"LANG=de_DE.UTF-8"});
    root_.Write(path, atBound + "\n");
    EXPECT_EQ(Locale(), Texts{"LANG=en_GB.UTF-8"});
    std::filesystem::remove(root_.Path() / path);
  }
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
