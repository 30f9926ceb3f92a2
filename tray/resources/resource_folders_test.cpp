/*
 * Checks the path derivation as a pure function, then its publication with the creation of the
 * per-user folder, then the lookup order over published folders. The paths are process-wide state,
 * so the fixture and ResourceTestFolders empty them when a test ends. Lookups run on real files in
 * scratch folders, because the result depends on what the file system reports.
 */
#include "tray/resources/resource_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/testing/testing.h"
#include "tray/resources/resource_test_folders.h"

namespace tellora::tray::resources {
namespace {

using ::tellora::testing::ScratchFolder;

TEST(ResourcePathsFor, PerUserFolderThenApplicationResources) {
  // The last three cases run out of parents: "MacOS/tellora-tray" has nothing left after two steps
  // up, so the folder is plain "Resources", while "/tellora-tray" stays at the root. An empty home
  // likewise gives a relative per-user folder, and the slash ending "/home/bo/" is not doubled.
  const struct {
    std::string program, home;
    std::vector<std::string> folders;
    std::string config;
  } cases[] = {
      {"/Applications/Tellora Tray.app/Contents/MacOS/tellora-tray",
       "/Users/ann",
       {"/Users/ann/.TelloraTrayResources", "/Applications/Tellora Tray.app/Contents/Resources"},
       "/Applications/Tellora Tray.app/Contents/Resources/configuration.json"},
      {"MacOS/tellora-tray",
       "/home/bo/",
       {"/home/bo/.TelloraTrayResources", "Resources"},
       "Resources/configuration.json"},
      {"tellora-tray", "", {".TelloraTrayResources", "Resources"}, "Resources/configuration.json"},
      {"/tellora-tray",
       "/h",
       {"/h/.TelloraTrayResources", "/Resources"},
       "/Resources/configuration.json"},
  };
  for (const auto& c : cases) {
    const ResourcePaths paths = ResourcePathsFor(c.program, c.home);
    EXPECT_EQ(paths.resourcesFolders, c.folders) << c.program;
    EXPECT_EQ(paths.configFileName, c.config) << c.program;
  }
}

class InitTrayConfigTest : public ::testing::Test {
 protected:
  // Keeps this test's paths from leaking into later tests of the same process.
  ~InitTrayConfigTest() override { SetResourceFolders({}); }
  ScratchFolder scratch_;
};

TEST_F(InitTrayConfigTest, PublishesThePathsAndCreatesThePerUserFolderWithParents) {
  const std::string home = scratch_.File("Users/ann");
  const std::string program = scratch_.File("Tray.app/Contents/MacOS/tellora-tray");
  InitTrayConfig(program, home);

  const ResourcePaths published = GetResourcePaths();
  EXPECT_EQ(published.resourcesFolders, ResourcePathsFor(program, home).resourcesFolders);
  EXPECT_EQ(published.configFileName,
            scratch_.File("Tray.app/Contents/Resources/configuration.json"));

  const std::string userFolder = home + "/.TelloraTrayResources";
  ASSERT_TRUE(std::filesystem::is_directory(userFolder));
  // umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(userFolder.c_str(), &info), 0);
  // With a mask of 022 this expects 0755.
  EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
  EXPECT_FALSE(std::filesystem::exists(scratch_.File("Tray.app")));  // nothing else is made
}

TEST_F(InitTrayConfigTest, AFolderThatCannotBeCreatedIsIgnored) {
  // The home is a regular file, so no folder can be made beneath it; the paths must be published
  // all the same.
  const std::string home = scratch_.Write("not-a-folder", "x");
  InitTrayConfig("/A.app/Contents/MacOS/tray", home);
  EXPECT_EQ(GetResourcePaths().resourcesFolders.front(), home + "/.TelloraTrayResources");
  EXPECT_EQ(GetResourcePaths().configFileName, "/A.app/Contents/Resources/configuration.json");
}

TEST(FindResourceFile, PerUserFolderWinsOverTheApplicationFolder) {
  ResourceTestFolders folders;
  folders.WriteApp("icon.png", "app");
  // Only the application copy exists yet, so the lookup passes over the per-user folder.
  EXPECT_EQ(FindResourceFile("icon.png"), folders.AppFile("icon.png"));
  folders.WriteUser("icon.png", "user");
  EXPECT_EQ(FindResourceFile("icon.png"), folders.UserFile("icon.png"));
}

TEST(FindResourceFile, AnyKindOfEntryCounts) {
  ResourceTestFolders folders;
  std::filesystem::create_directories(folders.AppFile("images"));
  EXPECT_EQ(FindResourceFile("images"), folders.AppFile("images"));
}

TEST(FindResourceFile, MissingEverywhereIsFileNotFound) {
  ResourceTestFolders folders;
  folders.WriteUser("other.png", "x");
  // The link itself is there but its target is not; the lookup follows links, so it must count as
  // missing.
  std::filesystem::create_symlink(folders.UserFile("nowhere"), folders.UserFile("dangling.png"));
  for (const char* name : {"icon.png", "dangling.png"}) {
    auto found = FindResourceFile(name);
    ASSERT_FALSE(found) << name;
    EXPECT_EQ(found.error().Text(), "file not found");
  }
}

TEST(FindResourceFile, NoFoldersBeforeInitialisation) {
  // Publishes empty paths explicitly, so the result does not depend on which tests ran earlier.
  SetResourceFolders({});
  auto found = FindResourceFile("icon.png");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().Text(), "file not found");
}

}  // namespace
}  // namespace tellora::tray::resources
