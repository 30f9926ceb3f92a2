/*
 * Tests the choice of font file by weight, the loading of shipped fonts and the fallback to
 * installed ones. Real files are written into test folders, with short texts in place of font
 * data, while a mocked window layer stands for the native side. The text passed to
 * createFontFromData therefore shows which file was read, and the handle coming back shows that
 * the layer's result reached the caller.
 */
#include "tray/resources/font_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tray/resources/resource_test_folders.h"
#include "tray/window/mock_window_layer.h"

namespace tellora::tray::resources {
namespace {

using ::testing::_;
using ::testing::Return;
using ::testing::StrictMock;
using window::MockWindowLayer;
using window::NativeHandle;

// A new non-null handle on each call, so comparing two handles tells whether they are the same
// object.
NativeHandle Handle() { return std::make_shared<int>(0); }

// Besides the named weights, 0, 450 and 1000 show that anything unlisted gets the regular file,
// with no rounding to a neighbour.
TEST(FontFileName, SuffixByWeight) {
  const struct {
    int weight;
    std::string want;
  } cases[] = {
      {100, "Roboto-Thin.ttf"},    {200, "Roboto-Thin.ttf"},    {300, "Roboto-Light.ttf"},
      {400, "Roboto-Regular.ttf"}, {450, "Roboto-Regular.ttf"}, {1000, "Roboto-Regular.ttf"},
      {0, "Roboto-Regular.ttf"},   {500, "Roboto-Medium.ttf"},  {600, "Roboto-Bold.ttf"},
      {700, "Roboto-Bold.ttf"},    {800, "Roboto-Black.ttf"},   {900, "Roboto-Black.ttf"},
  };
  for (const auto& c : cases) EXPECT_EQ(FontFileName("Roboto", c.weight), c.want) << c.weight;
}

class FontLoaderTest : public ::testing::Test {
 protected:
  ResourceTestFolders folders_;
  // Strict: a layer call that no test line expects is a failure. Tests without an expectation thus
  // also prove that the layer was not reached.
  StrictMock<MockWindowLayer> layer_;
};

// Both folders hold the same file name with different content, so expecting "user font" proves
// which one wins.
TEST_F(FontLoaderTest, ShippedFileFromThePerUserFolderFirst) {
  folders_.WriteApp("Roboto-Medium.ttf", "app font");
  folders_.WriteUser("Roboto-Medium.ttf", "user font");
  const NativeHandle native = Handle();
  EXPECT_CALL(layer_, createFontFromData("user font", 18)).WillOnce(Return(native));

  auto font = FontFromTTF(layer_, 18, "Roboto", 500, true);
  ASSERT_TRUE(font) << font.error().Text();
  EXPECT_EQ(font->PFont, native);
  EXPECT_TRUE(font->Underlined);
}

TEST_F(FontLoaderTest, ApplicationFolderWhenNoPerUserCopy) {
  folders_.WriteApp("Roboto-Regular.ttf", "app font");
  // Weight 450 has no suffix of its own and so finds the regular file.
  EXPECT_CALL(layer_, createFontFromData("app font", 14)).WillOnce(Return(Handle()));
  auto font = FontFromTTF(layer_, 14, "Roboto", 450, false);
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->Underlined);
}

TEST_F(FontLoaderTest, Errors) {
  folders_.WriteUser("Roboto-Light.ttf", "");
  // A folder bearing the font's name can be found and opened but not read, which brings out the
  // read error without depending on file permissions.
  std::filesystem::create_directories(folders_.AppFile("Roboto-Black.ttf"));
  const std::string blackPath = folders_.AppFile("Roboto-Black.ttf");

  auto missing = FontFromTTF(layer_, 14, "Roboto", 100, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "file not found Roboto-Thin.ttf");

  auto empty = FontFromTTF(layer_, 14, "Roboto", 300, false);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().Text(), "empty file " + folders_.UserFile("Roboto-Light.ttf"));

  auto unreadable = FontFromTTF(layer_, 14, "Roboto", 900, false);
  ASSERT_FALSE(unreadable);
  // The path appears twice: once in the read error's own text and once added by FontFromTTF.
  EXPECT_EQ(unreadable.error().Text(), "read " + blackPath + ": Is a directory " + blackPath);
}

// The layer's error comes through as it is, with no file name added, unlike the lookup and read
// errors.
TEST_F(FontLoaderTest, NativeErrorIsReturned) {
  folders_.WriteApp("Roboto-Bold.ttf", "bad");
  EXPECT_CALL(layer_, createFontFromData("bad", 12)).WillOnce(Return(Fail("no font in data")));
  auto font = FontFromTTF(layer_, 12, "Roboto", 600, false);
  ASSERT_FALSE(font);
  EXPECT_EQ(font.error().Text(), "no font in data");
}

TEST_F(FontLoaderTest, WithWeightPrefersTheShippedFile) {
  folders_.WriteApp("Roboto-Medium.ttf", "medium");
  const NativeHandle native = Handle();
  EXPECT_CALL(layer_, createFontFromData("medium", 21)).WillOnce(Return(native));
  const Font font = CreateFontWithWeight(layer_, 21, "Roboto", 500, true);
  EXPECT_EQ(font.PFont, native);
  EXPECT_TRUE(font.Underlined);
}

// No font file is written, so every weight takes the fallback. The rows 500 and 501 pin the limit:
// 500 is still not bold, 501 is.
TEST_F(FontLoaderTest, WithWeightFallsBackToTheInstalledFamilyBoldAbove500) {
  const struct {
    int weight;
    bool bold;
  } cases[] = {{100, false}, {400, false}, {500, false}, {501, true}, {600, true}, {900, true}};
  for (const auto& c : cases) {
    const NativeHandle native = Handle();
    // Expectations are verified and cleared at the end of each round, so none is left over for the
    // next weight, which may expect the very same arguments.
    EXPECT_CALL(layer_, createFont(14, "Roboto", c.bold)).WillOnce(Return(native));
    const Font font = CreateFontWithWeight(layer_, 14, "Roboto", c.weight, true);
    EXPECT_EQ(font.PFont, native) << c.weight;
    EXPECT_TRUE(font.Underlined);
    ::testing::Mock::VerifyAndClearExpectations(&layer_);
  }
}

// The file is found and read, but the layer refuses its data; the fallback must cover that case as
// well as a missing file.
TEST_F(FontLoaderTest, WithWeightFallsBackWhenTheShippedFileIsUnusable) {
  folders_.WriteApp("Roboto-Regular.ttf", "broken");
  EXPECT_CALL(layer_, createFontFromData("broken", 18)).WillOnce(Return(Fail("bad data")));
  EXPECT_CALL(layer_, createFont(18, "Roboto", false)).WillOnce(Return(nullptr));
  const Font font = CreateFontWithWeight(layer_, 18, "Roboto", 400, false);
  EXPECT_EQ(font.PFont, nullptr);  // neither shipped nor installed, and no error
}

TEST_F(FontLoaderTest, SameFileTwiceGivesAFontBothTimes) {
  folders_.WriteApp("Roboto-Regular.ttf", "regular");
  // The lambda makes a separate handle for each call. Times(2) requires the data to reach the
  // layer once per request, so the second font is not served from the first.
  EXPECT_CALL(layer_, createFontFromData("regular", _)).Times(2).WillRepeatedly([](auto, int) {
    return Result<NativeHandle>(Handle());
  });
  EXPECT_NE(CreateFontWithWeight(layer_, 14, "Roboto", 400, false).PFont, nullptr);
  EXPECT_NE(CreateFontWithWeight(layer_, 18, "Roboto", 400, false).PFont, nullptr);
}

}  // namespace
}  // namespace tellora::tray::resources
