/*
 * Checks how the path given to SetProgramPath splits into file name and directory, how the default
 * log file name is built from it, and that Hostname prefers the system's name to its fallback. The
 * path is shared state, so each case sets its own before asking.
 */
#include "common/log/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/log/config.h"

namespace tellora::util {
namespace {

TEST(ProgramTest, FileNameAndDirectoryComeFromPositionZero) {
  struct Case {
    std::string argv0, file, directory;
  } cases[] = {
      {"/opt/app/bin/tellora-plugin", "tellora-plugin", "/opt/app/bin"},
      {"./tellora-plugin", "tellora-plugin", "."},
      {"bin/tellora-plugin", "tellora-plugin", "bin"},
      {"tellora-plugin", "tellora-plugin", ""},
      {"/tellora-plugin", "tellora-plugin", "/"},
  };
  for (const auto& c : cases) {
    SetProgramPath(c.argv0);
    EXPECT_EQ(ProgramFileName(), c.file) << c.argv0;
    EXPECT_EQ(ProgramDirectory(), c.directory) << c.argv0;
  }
}

TEST(ProgramTest, DefaultLogFileSitsBesideTheProgram) {
  struct Case {
    std::string argv0, name, want;
  } cases[] = {
      {"/opt/app/bin/tellora-plugin", "tellora-plugin", "/opt/app/bin/tellora-plugin.log"},
      {"/opt/app/bin/tellora-plugin", "My Audit Log", "/opt/app/bin/tellora-plugin-MyAuditLog.log"},
      {"./tellora-tray", "tellora-tray", "tellora-tray.log"},
      {"tellora-tray", "x", "tellora-tray-x.log"},
  };
  // An instance name equal to the program's adds no suffix; another follows a hyphen, without its
  // spaces.
  for (const auto& c : cases) {
    SetProgramPath(c.argv0);
    EXPECT_EQ(log::DefaultFileName(c.name), c.want) << c.argv0 << " " << c.name;
  }
}

TEST(ProgramTest, HostnameIsTheSystemName) {
  // The last byte stays zero and is not offered to gethostname, so the name is terminated even
  // when cut short.
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(Hostname("fallback"), name);
}

}  // namespace
}  // namespace tellora::util
