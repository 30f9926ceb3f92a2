/*
 * Checks the three path functions against tables of inputs and expected texts, mostly edge cases:
 * empty parts, the root, and "..". Each failure prints the input of its row.
 */
#include "tray/resources/file_paths.h"

#include <gtest/gtest.h>

namespace tellora::tray::resources {
namespace {

TEST(FilePaths, CleanPath) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"", "."},    {"a/b/", "a/b"}, {"a//b/./c/../d", "a/b/d"}, {"/", "/"},
      {"/..", "/"}, {"a/..", "."},   {"../a", "../a"},           {"./a", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.want) << c.in;
}

// A path without a slash has "." as its parent, even when it is ".." itself, because the text is
// cut and nothing is resolved.
TEST(FilePaths, ParentFolder) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"/A.app/Contents/MacOS/tray", "/A.app/Contents/MacOS"},
      {"/A.app/Contents/MacOS", "/A.app/Contents"},
      {"tray", "."},
      {".", "."},
      {"/tray", "/"},
      {"/", "/"},
      {"../tray", ".."},
      {"..", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentFolder(c.in), c.want) << c.in;
}

// The last row joins to "/base/..", which cleaning reduces to "/": a name can lead out of its
// folder.
TEST(FilePaths, JoinPath) {
  const struct {
    std::string folder, name, want;
  } cases[] = {
      {"/home/ann", ".TelloraTrayResources", "/home/ann/.TelloraTrayResources"},
      {"/home/ann/", "x.png", "/home/ann/x.png"},
      {".", "Resources", "Resources"},
      {"", "x.png", "x.png"},
      {"/base/", "", "/base"},
      {"", "", ""},
      {"/base", "..", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(c.folder, c.name), c.want) << c.folder << " + " << c.name;
  }
}

}  // namespace
}  // namespace tellora::tray::resources
