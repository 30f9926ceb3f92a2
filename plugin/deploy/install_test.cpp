/*
 * Runs the installation on real files in a scratch folder and compares its outcome with a table.
 * Each case lays out the installed bundle and the archive, Install runs once, and shared checks of
 * result, error text, ended processes, autorun calls and log entries come before the case's own
 * look at the disk. Separate tests cover leftover ".bak" files and checkFile.
 */
#include "plugin/deploy/install.h"

#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "plugin/deploy/install_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using namespace testing;
using ::tellora::testing::ScratchFolder;

constexpr char kFull[] = "InstallTelloraTray - performing full installation";
constexpr char kReplace[] = "InstallTelloraTray - replacing files";

// "MacOS/" has a folder entry of its own but "Resources/" has none, so the installation must
// create the parent of icon.png itself.
std::vector<ZipEntry> TrayArchive(const std::string& version = "1.2.0\n") {
  return {{"version", version},
          {"MacOS/", "", S_IFDIR | 0755},
          {"MacOS/TelloraTray", "new tray", S_IFREG | 0755},
          {"Resources/icon.png", "new icon"}};
}

// File contents start with "old" where TrayArchive has "new", which shows whether a file was
// replaced. The default version equals the archive's, so a case wanting a replacement for its
// version passes another one.
void Installed(const DeployWorld& world, const std::string& version = "1.2.0\n") {
  WriteFile(world.Exe(), "old tray");
  WriteFile(world.Dst() / "version", version);
  WriteFile(world.Dst() / "Resources" / "icon.png", "old icon");
}

// Turns "{dst}/MacOS" into the scratch path ending in "/Tray.app/Contents/MacOS". Each search
// starts again at the front, so a value must not contain its own placeholder or the loop would not
// end.
std::string Expand(std::string text, const DeployWorld& world) {
  for (const auto& [name, value] :
       {std::pair{"{dst}", world.Dst().string()}, std::pair{"{root}", world.Root().string()}}) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
      text.replace(at, std::string_view(name).size(), value);
    }
  }
  return text;
}

struct InstallCase {
  const char* name;
  std::function<void(const DeployWorld&)> bundle;  // the installed state before
  std::function<void(const DeployWorld&)> archive;
  // The InstallResult as a number, or 3 when Install gives an error.
  int result;         // 0 to 3
  std::string error;  // with result 3; {dst} and {root} stand for those paths
  const char* step;   // the information entry of the path taken, if any
  bool endsProcesses;
  int autorunCalls;
  // Does nothing by default, so the test can call it without asking whether it is set; calling an
  // empty std::function would throw.
  std::function<void(const DeployWorld&)> after = [](const DeployWorld&) {};
};

// The lambda keeps its own copy of the entries because it runs long after this call has returned.
auto Archive(std::vector<ZipEntry> entries) {
  return [entries](const DeployWorld& world) { WriteZip(world.Zip(), entries); };
}

const auto kTrayArchive = Archive(TrayArchive());
const auto kNothing = [](const DeployWorld&) {};

const InstallCase kCases[] = {
    {"same version", [](auto& w) { Installed(w); }, kTrayArchive, 0, "", nullptr, false, 1,
     [](auto& w) { EXPECT_EQ(ReadFile(w.Exe()), "old tray"); }},
    {"version differs by a line feed", [](auto& w) { Installed(w, "1.2.0"); }, kTrayArchive, 1, "",
     kReplace, true, 1,
     [](auto& w) {
       // The versions are compared with their line feed: "1.2.0" against "1.2.0\n" is a difference
       // and leads to a replacement.
       EXPECT_EQ(ReadFile(w.Exe()), "new tray");
       EXPECT_EQ(ReadFile(w.Dst() / "version"), "1.2.0\n");
     }},
    {"installed version file missing",
     [](auto& w) {
       // An unreadable installed version is logged as an error but does not fail the installation;
       // it counts as a different version.
       Installed(w);
       fs::remove(w.Dst() / "version");
     },
     kTrayArchive, 1, "", kReplace, true, 1,
     [](auto& w) {
       EXPECT_EQ(w.log->CountExact(log::kError, "compareVersions - ioutil.ReadAll open " +
                                                    (w.Dst() / "version").string() +
                                                    ": No such file or directory"),
                 1);
     }},
    {"archive without a top-level version", [](auto& w) { Installed(w); },
     Archive({{"Resources/version", "1.2.0\n"}, {"MacOS/TelloraTray", "new tray"}}), 1, "",
     kReplace, true, 1},
    {"only the moved-aside executable, same version",
     [](auto& w) {
       // With equal versions the result would be 0, but the executable is gone. Its ".bak" still
       // marks an existing installation, so the tray is replaced (1) and not installed in full
       // (2).
       Installed(w);
       fs::rename(w.Exe(), w.Exe().string() + ".bak");
     },
     kTrayArchive, 1, "", kReplace, true, 1,
     [](auto& w) {
       EXPECT_EQ(ReadFile(w.Exe()), "new tray");
       EXPECT_FALSE(fs::exists(w.Exe().string() + ".bak"));
     }},
    {"folder without executable", [](auto& w) { WriteFile(w.ConfigFile(), "{}"); }, kTrayArchive, 2,
     "", kFull, true, 1,
     [](auto& w) {
       // The archive holds no configuration.json, and a successful full installation keeps files
       // already in the folder that the archive doesn't name.
       EXPECT_EQ(ReadFile(w.ConfigFile()), "{}");
       EXPECT_EQ(ReadFile(w.Exe()), "new tray");
     }},
    {"no folder", kNothing, kTrayArchive, 2, "", kFull, true, 1,
     [](auto& w) {
       EXPECT_EQ(Listing(w.Dst()),
                 (std::vector<std::string>{"MacOS", "MacOS/TelloraTray", "Resources",
                                           "Resources/icon.png", "version"}));
     }},
    {"no archive", [](auto& w) { Installed(w); }, kNothing, 3, "installation ZIP file is missing",
     nullptr, false, 0},
    {"archive is no ZIP file", [](auto& w) { Installed(w); },
     [](auto& w) { WriteFile(w.Zip(), "PK but not really"); }, 3,
     "compareVersions: zip file open: Not a zip archive", nullptr, false, 0},
    {"damaged version entry", [](auto& w) { Installed(w); },
     [](auto& w) {
       // The entry is stored uncompressed, so Damage finds its text and turns the first "d" into
       // "D". The recorded CRC then no longer fits the content.
       WriteZip(w.Zip(), {{"version", "damaged version"}});
       Damage(w.Zip(), "damaged version");
     },
     3, "compareVersions: CRC error", nullptr, false, 0},
    {"destination can't be created",
     [](auto& w) {
       // A link to a place that doesn't exist: stat follows it and finds nothing, while mkdir
       // meets the link itself and reports "File exists". This happens before any process is
       // ended.
       fs::create_directories(w.Dst().parent_path());
       fs::create_symlink(w.Root() / "nowhere" / "Contents", w.Dst());
     },
     kTrayArchive, 3, "os.MkdirAll(dstPath, 0755): mkdir {dst}: File exists", kFull, false, 0},
    {"third entry of a full installation fails", [](auto& w) { WriteFile(w.ConfigFile(), "{}"); },
     Archive({{"version", "1"}, {"MacOS/TelloraTray", "tray"}, {"MacOS/TelloraTray/x", "x"}}), 3,
     "full install - file copy: mkdir {dst}/MacOS/TelloraTray: Not a directory", kFull, true, 0,
     [](auto& w) { EXPECT_FALSE(fs::exists(w.Dst())); }},
    {"entry climbing out of a new installation", kNothing,
     Archive({{"version", "1"}, {"../x", "x"}}), 3,
     "full install - file copy: zip entry ../x lies outside {dst}", kFull, true, 0,
     [](auto& w) {
       // The failed new installation takes its folder away again. From "Tray.app/Contents", "../x"
       // would have landed in "Tray.app/x".
       EXPECT_FALSE(fs::exists(w.Dst()));
       EXPECT_FALSE(fs::exists(w.Dst().parent_path() / "x"));
     }},
    {"absolute entry name", kNothing, Archive({{"version", "1"}, {"/abs", "x"}}), 3,
     "full install - file copy: zip entry /abs lies outside {dst}", kFull, true, 0,
     [](auto& w) { EXPECT_FALSE(fs::exists(w.Dst())); }},
    {"entry climbing out during a replacement", [](auto& w) { Installed(w, "1.1.0\n"); },
     Archive({{"version", "1.2.0\n"}, {"MacOS/TelloraTray", "new tray"}, {"../../x", "x"}}), 3,
     "exe replace - file copy: full install - file copy: zip entry ../../x lies outside {dst}",
     kReplace, true, 0,
     [](auto& w) {
       // Entries are written in archive order, so the new executable is already in place when the
       // third one fails. The old one stays beside it as ".bak", and "../../x" would have landed
       // in the scratch root.
       EXPECT_EQ(ReadFile(w.Exe()), "new tray");
       EXPECT_EQ(ReadFile(w.Exe().string() + ".bak"), "old tray");
       EXPECT_FALSE(fs::exists(w.Root() / "x"));
     }},
    {"executable can't be moved aside",
     [](auto& w) {
       // A folder at the ".bak" path, since a file can't be renamed over a folder. Version 1.1.0
       // leads to the replacement, which ends the processes before it renames.
       Installed(w, "1.1.0\n");
       WriteFile(w.Exe().string() + ".bak/keep", "");
     },
     kTrayArchive, 3,
     "os.Rename: rename {dst}/MacOS/TelloraTray {dst}/MacOS/TelloraTray.bak: Is a directory",
     kReplace, true, 0},
};

class InstallTelloraTrayTest : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallTelloraTrayTest, DecidesFromTheBundleOnDisk) {
  const InstallCase& c = GetParam();
  DeployWorld world;
  c.bundle(world);
  c.archive(world);
  // Process 100 runs the tray and 300 a tray whose executable was moved aside; both must end.
  // Process 200 only starts with the same name and must survive. None runs from the scratch
  // bundle, so the folder plays no part in the match.
  FakeProcesses processes({{{.Pid = 100}, "/Applications/A.app/Contents/MacOS/TelloraTray"},
                           {{.Pid = 200}, "/usr/bin/TelloraTray-helper"},
                           {{.Pid = 300}, "/Users/u/Tray.app/Contents/MacOS/TelloraTray.bak"}});

  const auto result = world.Install(processes);

  if (c.result == 3) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().Text(), Expand(c.error, world));
  } else {
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_EQ(static_cast<int>(*result), c.result);
  }
  const std::vector<pid_t> ended =
      c.endsProcesses ? std::vector<pid_t>{100, 300} : std::vector<pid_t>{};
  EXPECT_EQ(processes.killed, ended);
  EXPECT_EQ(world.autorun_calls, c.autorunCalls);
  // Both entries are expected once in failing cases too.
  EXPECT_EQ(world.log->CountExact(log::kInfo, "Started InstallTelloraTray"), 1);
  EXPECT_EQ(world.log->CountExact(log::kInfo, "Finished InstallTelloraTray"), 1);
  for (const char* step : {kFull, kReplace}) {
    // Compares addresses, not texts: a case must name kFull or kReplace itself, as a literal with
    // the same words need not match. A null step expects neither entry.
    EXPECT_EQ(world.log->CountExact(log::kInfo, step), c.step == step ? 1 : 0) << step;
  }
  c.after(world);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallTelloraTrayTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           // GoogleTest allows only letters, digits and underscores here, so "no
                           // folder" becomes "no_folder". Names must still differ after this
                           // change.
                           for (char& ch : name) ch = std::isalnum(ch) ? ch : '_';
                           return name;
                         });

TEST(InstallTelloraTray, ReplacementLeavesNoBakFileBehind) {
  DeployWorld world;
  Installed(world, "1.1.0\n");
  // Neither ".bak" file has a counterpart in the archive, and one lies a folder deeper, so the
  // clean-up must search the whole tree. The emptied "fonts" folder stays.
  WriteFile(world.Dst() / "Resources" / "old.png.bak", "");
  WriteFile(world.Dst() / "Resources" / "fonts" / "a.ttf.bak", "");
  WriteZip(world.Zip(), TrayArchive());
  FakeProcesses processes({});

  const auto result = world.Install(processes);

  ASSERT_TRUE(result) << result.error().Text();
  EXPECT_EQ(*result, InstallResult::kUpdated);
  EXPECT_EQ(Listing(world.Dst()),
            (std::vector<std::string>{"MacOS", "MacOS/TelloraTray", "Resources", "Resources/fonts",
                                      "Resources/icon.png", "version"}));
  EXPECT_EQ(ReadFile(world.Dst() / "Resources" / "icon.png"), "new icon");
}

TEST(CheckFile, OnlyAMissingPathIsAnError) {
  ScratchFolder scratch;
  const std::string missing = (scratch.Path() / "missing.zip").string();
  ASSERT_FALSE(checkFile(missing));
  EXPECT_EQ(checkFile(missing).error().Text(), missing + " does not exist");
  EXPECT_TRUE(checkFile(scratch.Path().string()));
  WriteFile(scratch.Path() / "file", "");
  // stat fails here with ENOTDIR, not ENOENT, so the path doesn't count as missing.
  EXPECT_TRUE(checkFile((scratch.Path() / "file" / "below").string()));  // not a folder
}

}  // namespace
}  // namespace tellora::plugin::deploy
