/*
 * Exercises extractArchive, replaceFiles and removeBakFiles on real files in scratch folders. The
 * ExtractArchive tests build an archive from a list of entries, extract it to a nested
 * destination, and check the resulting files, modes and error texts. The rest feed in byte strings
 * that are no complete archive and check which ".bak" names a clean-up deletes. Error texts are
 * mostly compared in full, so changed wording in the code or in libzip shows up here.
 */
#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "plugin/deploy/install.h"
#include "plugin/deploy/install_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using namespace testing;
using ::tellora::testing::ScratchFolder;

// Gives each test its own scratch folder, with the archive beside the bundle. The destination
// doesn't exist until a test or the extraction makes it.
class ExtractArchive : public ::testing::Test {
 protected:
  fs::path Zip() const { return scratch_.Path() / "tray.zip"; }
  // Two levels deep, so that an entry climbing out with ".." would land in "Tray.app", still
  // inside the scratch folder, where a test can look for it.
  fs::path Dst() const { return scratch_.Path() / "Tray.app" / "Contents"; }

  Status Extract(const std::vector<ZipEntry>& entries, bool removeOnFailure = true) {
    WriteZip(Zip(), entries);
    return extractArchive(Zip().string(), Dst().string(), removeOnFailure);
  }

 private:
  ScratchFolder scratch_;
};

TEST_F(ExtractArchive, EntriesKeepTheirPermissionBits) {
  // Fixes the umask, so the expected modes don't depend on who runs the test. 022 takes only write
  // permission from group and others, which none of these entries has.
  Umask mask(022);
  ASSERT_TRUE(Extract({{"MacOS/TelloraTray", "exe", S_IFREG | 0755},
                       {"Resources/configuration.json", "{}", S_IFREG | 0644},
                       {"Resources/secret", "s", S_IFREG | 0600},
                       {"Resources/setuid", "u", S_IFREG | 04755}}));
  EXPECT_EQ(Permissions(Dst() / "MacOS" / "TelloraTray"), 0755U);
  EXPECT_EQ(Permissions(Dst() / "Resources" / "configuration.json"), 0644U);
  EXPECT_EQ(Permissions(Dst() / "Resources" / "secret"), 0600U);
  // Only the nine rwx bits survive: 04755 & 0777 is 0755.
  EXPECT_EQ(Permissions(Dst() / "Resources" / "setuid"), 0755U);
  // No entry names this folder; it was made on the way to the executable.
  EXPECT_EQ(Permissions(Dst() / "MacOS"), 0755U);
}

TEST_F(ExtractArchive, FolderEntriesCreateNothingByThemselves) {
  ASSERT_TRUE(Extract({{"Empty/", "", S_IFDIR | 0700},
                       {"MacOS/", "", S_IFDIR | 0700},
                       {"MacOS/TelloraTray", "exe"}}));
  EXPECT_EQ(Listing(Dst()), (std::vector<std::string>{"MacOS", "MacOS/TelloraTray"}));
  // The recorded 0700 is not applied: the folder exists because of the file in it and has the mode
  // of any folder made on the way.
  EXPECT_EQ(Permissions(Dst() / "MacOS"), 0755U);
}

TEST_F(ExtractArchive, SymbolicLinksBecomeFilesHoldingTheLinkText) {
  // The archive stores a link's target as the entry's content, so copying it like any other entry
  // writes that text into a regular file.
  ASSERT_TRUE(Extract({{"Frameworks/Current", "../../../../etc/passwd", S_IFLNK | 0777}}));
  const fs::path written = Dst() / "Frameworks" / "Current";
  // symlink_status looks at the name itself; a plain status would follow a link and could hide
  // one.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
  EXPECT_EQ(ReadFile(written), "../../../../etc/passwd");
}

TEST_F(ExtractArchive, RefusesEntriesLandingOutsideTheDestination) {
  // "../x" and "MacOS/../../x" would both land beside the destination, "/abs" starts at the root
  // of the file system, and "." and "MacOS/.." come to the destination itself, which can't be a
  // file.
  for (const std::string name : {"../x", "/abs", "MacOS/../../x", ".", "MacOS/.."}) {
    // The good entry comes first and `false` keeps the destination, so the listing below shows
    // both that extraction got as far as the bad name and that this name created nothing, not even
    // a "MacOS" folder.
    const auto extracted = Extract({{"version", "1"}, {name, "x"}}, false);
    ASSERT_FALSE(extracted) << name;
    EXPECT_EQ(extracted.error().Text(),
              "full install - file copy: zip entry " + name + " lies outside " + Dst().string());
    EXPECT_FALSE(fs::exists(Dst().parent_path() / "x")) << name;
    EXPECT_EQ(Listing(Dst()), std::vector<std::string>{"version"}) << name;
  }
  EXPECT_FALSE(fs::exists("/abs"));
}

TEST_F(ExtractArchive, NamesThatStayInsideAreCleaned) {
  // ".." cancels "MacOS", and the doubled slash and "." fall away, leaving "Resources/a.png".
  ASSERT_TRUE(Extract({{"MacOS/../Resources//./a.png", "a"}}));
  EXPECT_EQ(ReadFile(Dst() / "Resources" / "a.png"), "a");
}

TEST_F(ExtractArchive, AFailedEntryRemovesTheDestinationWhenAsked) {
  // 300 characters exceed the 255 that common file systems allow in one name, so this entry fails
  // after the two before it were written.
  const std::string hugeName = "Resources/" + std::string(300, 'n');
  const std::vector<ZipEntry> entries = {
      {"version", "1"}, {"MacOS/TelloraTray", "exe"}, {hugeName, "x"}};
  auto extracted = Extract(entries, false);
  ASSERT_FALSE(extracted);
  // Creating the file fails, and so does moving aside what isn't there.
  const std::string text = extracted.error().Text();
  EXPECT_TRUE(text.starts_with("full install - file copy: rename " + (Dst() / hugeName).string()))
      << text;
  EXPECT_TRUE(text.ends_with(": File name too long")) << text;
  EXPECT_EQ(ReadFile(Dst() / "MacOS" / "TelloraTray"), "exe");

  // The same failure with removal asked for: the files the first attempt left go as well.
  extracted = Extract(entries, true);
  ASSERT_FALSE(extracted);
  EXPECT_FALSE(fs::exists(Dst()));
}

TEST_F(ExtractArchive, DamagedContentFailsAndLeavesNoPartialFile) {
  WriteZip(Zip(), {{"version", "1"}, {"MacOS/TelloraTray", "tray content to damage"}});
  // The archive still opens, as its directory is intact; the fault shows only when the content is
  // read and its checksum compared.
  Damage(Zip(), "tray content to damage");
  const auto extracted = extractArchive(Zip().string(), Dst().string(), false);
  ASSERT_FALSE(extracted);
  EXPECT_EQ(extracted.error().Text(), "full install - file copy: CRC error");
  // The partial executable is gone, but the "MacOS" folder made for it and the entry written
  // earlier remain.
  EXPECT_EQ(Listing(Dst()), (std::vector<std::string>{"MacOS", "version"}));
}

TEST_F(ExtractArchive, ArchivesThatCantBeOpened) {
  fs::create_directories(Dst());
  auto extracted = extractArchive(Zip().string(), Dst().string(), true);
  ASSERT_FALSE(extracted);
  EXPECT_EQ(extracted.error().Text(), "zip file open: No such file");

  WriteZip(Zip(), {{"version", "1"}, {"MacOS/TelloraTray", std::string(4096, 'x')}});
  // A ZIP keeps its directory at the end, so half the file has lost it.
  fs::resize_file(Zip(), fs::file_size(Zip()) / 2);
  extracted = extractArchive(Zip().string(), Dst().string(), true);
  ASSERT_FALSE(extracted);
  EXPECT_TRUE(extracted.error().Text().starts_with("zip file open: ")) << extracted.error().Text();
}

TEST_F(ExtractArchive, WhatStandsInTheWayIsMovedAside) {
  // The folder isn't empty, so copyFile can't simply delete it; createTarget fails once, renames
  // it and then succeeds.
  WriteFile(Dst() / "MacOS" / "TelloraTray" / "old", "old");  // a folder where the file goes
  ASSERT_TRUE(Extract({{"MacOS/TelloraTray", "exe"}}));
  EXPECT_EQ(ReadFile(Dst() / "MacOS" / "TelloraTray"), "exe");
  const auto listing = Listing(Dst() / "MacOS");
  // The new file, the renamed folder and the "old" file inside that folder.
  ASSERT_EQ(listing.size(), 3U);
  EXPECT_EQ(listing[0], "TelloraTray");
  EXPECT_TRUE(listing[1].starts_with("TelloraTray.") && listing[1].ends_with(".bak")) << listing[1];
  EXPECT_EQ(ReadFile(Dst() / "MacOS" / listing[1] / "old"), "old");
}

// The plugin extracts as root: a link inside the installation must not lead its writes
// elsewhere, whether it stands for a folder on the way or for the file itself.
TEST_F(ExtractArchive, PlantedLinksAreNeverWrittenThrough) {
  const fs::path outside = Dst().parent_path() / "outside";
  fs::create_directories(outside / "MacOS");
  fs::create_directories(Dst());
  // The two links take different routes: openSubfolder moves this one aside and makes a real
  // folder, while copyFile unlinks the one at "version", which removes the link and not its
  // target.
  fs::create_symlink(outside / "MacOS", Dst() / "MacOS");
  WriteFile(outside / "version", "outside");
  fs::create_symlink(outside / "version", Dst() / "version");

  ASSERT_TRUE(Extract({{"version", "2"}, {"MacOS/TelloraTray", "exe"}}));
  EXPECT_EQ(ReadFile(outside / "version"), "outside");
  EXPECT_TRUE(fs::is_empty(outside / "MacOS"));
  EXPECT_FALSE(fs::is_symlink(Dst() / "version"));
  EXPECT_EQ(ReadFile(Dst() / "version"), "2");
  EXPECT_FALSE(fs::is_symlink(Dst() / "MacOS"));
  EXPECT_EQ(ReadFile(Dst() / "MacOS" / "TelloraTray"), "exe");
}

TEST_F(ExtractArchive, ReplaceFilesMovesTheExecutableAsideFirst) {
  WriteFile(Dst() / "MacOS" / "TelloraTray", "old");
  // A leftover from an earlier update. It has to give way, so that ".bak" ends up holding "old"
  // and not "older".
  WriteFile(Dst() / "MacOS" / "TelloraTray.bak", "older");
  WriteZip(Zip(), {{"MacOS/TelloraTray", "new"}});
  ASSERT_TRUE(replaceFiles(Zip().string(), Dst().string(), "MacOS/TelloraTray"));
  EXPECT_EQ(ReadFile(Dst() / "MacOS" / "TelloraTray"), "new");
  EXPECT_EQ(ReadFile(Dst() / "MacOS" / "TelloraTray.bak"), "old");
}

// Archives that can't be installed: what extraction reports, and nothing written.
TEST(BadInput, InstallArchives) {
  std::string zip;
  {
    // The scratch folder goes at the end of this block; the rows below need only the bytes.
    ScratchFolder scratch;
    WriteZip(scratch.Path() / "good.zip", {{"version", "1"}, {"MacOS/TelloraTray", "exe"}});
    zip = ReadFile(scratch.Path() / "good.zip");
  }
  struct Row {
    std::string name;
    std::string bytes;
    std::string error;
  };
  // A ZIP without a comment ends in a 22-byte record that readers look for first. Cutting 10 bytes
  // leaves 12 of it, so the last row fails just like plain text.
  const Row rows[] = {
      {"empty file", "", "zip file open: Not a zip archive"},
      {"not an archive", "just some text, no archive", "zip file open: Not a zip archive"},
      {"cut in half", zip.substr(0, zip.size() / 2), "zip file open: Not a zip archive"},
      {"its directory cut off", zip.substr(0, zip.size() - 10), "zip file open: Not a zip archive"},
  };
  for (const Row& row : rows) {
    ScratchFolder scratch;
    WriteFile(scratch.Path() / "tray.zip", row.bytes);
    const fs::path dst = scratch.Path() / "Tray.app";
    auto extracted = extractArchive((scratch.Path() / "tray.zip").string(), dst.string(), true);
    ASSERT_FALSE(extracted) << row.name;
    EXPECT_EQ(extracted.error().Text(), row.error) << row.name;
    // The archive is opened before any folder is made, so the destination never appears.
    EXPECT_FALSE(fs::exists(dst)) << row.name;
  }
}

TEST(RemoveBakFiles, DeletesBakFilesInEveryFolderAndKeepsFolders) {
  ScratchFolder scratch;
  const fs::path root = scratch.Path() / "Contents";
  // "bak" has no dot and stays, while ".bak" goes. "x.1700000000.bak" is the kind of name a folder
  // gets when moved aside: the folder and "inner" stay, and only "inner.bak" is deleted.
  for (const char* file : {"a.bak", ".bak", "bak", "keep.txt", "MacOS/Tray.bak", "MacOS/Tray",
                           "x.1700000000.bak/inner.bak", "x.1700000000.bak/inner"}) {
    WriteFile(root / file, "");
  }
  WriteFile(scratch.Path() / "outside/far.bak", "");
  // "far.bak" can be reached from the root only through this link, so its survival shows that
  // links are not entered.
  fs::create_directory_symlink(scratch.Path() / "outside", root / "link");
  removeBakFiles(root.string());
  EXPECT_EQ(Listing(root),
            (std::vector<std::string>{"MacOS", "MacOS/Tray", "bak", "keep.txt", "link",
                                      "x.1700000000.bak", "x.1700000000.bak/inner"}));
  EXPECT_TRUE(fs::exists(scratch.Path() / "outside/far.bak"));
  removeBakFiles((scratch.Path() / "missing").string());  // nothing to do, no failure
}

}  // namespace
}  // namespace tellora::plugin::deploy
