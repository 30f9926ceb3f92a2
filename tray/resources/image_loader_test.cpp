/*
 * Runs LoadBitmap against real files in scratch folders and a mocked window layer. The fixture
 * publishes the folders before a test body runs, the tests write files into them, and the mock
 * decides what the native side answers. The cases cover a successful build, failures met before
 * the layer is reached, and a failure of the layer itself.
 */
#include "tray/resources/image_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tray/resources/resource_test_folders.h"
#include "tray/window/mock_window_layer.h"

namespace tellora::tray::resources {
namespace {

using ::testing::Return;
using ::testing::StrictMock;
using window::MockWindowLayer;
using window::NativeHandle;

class ImageLoaderTest : public ::testing::Test {
 protected:
  ResourceTestFolders folders_;
  // Strict, so an unexpected buildImage call fails the test; Errors relies on this to show that
  // the layer is not reached.
  StrictMock<MockWindowLayer> layer_;
};

TEST_F(ImageLoaderTest, BuildsTheImageFromThePerUserCopyFirst) {
  folders_.WriteApp("logo.png", "app png");
  // The explicit length 8 (4 + 1 + 3) keeps the bytes after the zero, which a plain literal would
  // lose.
  folders_.WriteUser("logo.png", std::string("user\0png", 8));
  const NativeHandle native = std::make_shared<int>(1);
  EXPECT_CALL(layer_, buildImage(std::string("user\0png", 8))).WillOnce(Return(native));

  auto bitmap = LoadBitmap(layer_, "logo.png");
  ASSERT_TRUE(bitmap) << bitmap.error().Text();
  EXPECT_EQ(bitmap->Image, native);
}

TEST_F(ImageLoaderTest, Errors) {
  folders_.WriteApp("empty.png", "");
  // Lookup accepts a directory, so the failure comes from the read step.
  std::filesystem::create_directories(folders_.AppFile("folder.png"));
  const std::string folderPath = folders_.AppFile("folder.png");

  auto missing = LoadBitmap(layer_, "missing.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "file not found missing.png");

  auto unreadable = LoadBitmap(layer_, "folder.png");
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().Text(), "read " + folderPath + ": Is a directory");

  auto empty = LoadBitmap(layer_, "empty.png");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().Text(), "empty file " + folders_.AppFile("empty.png"));
}

TEST_F(ImageLoaderTest, NativeErrorIsReturned) {
  folders_.WriteApp("bad.png", "not an image");
  EXPECT_CALL(layer_, buildImage("not an image")).WillOnce(Return(Fail("cannot decode image")));
  auto bitmap = LoadBitmap(layer_, "bad.png");
  ASSERT_FALSE(bitmap);
  EXPECT_EQ(bitmap.error().Text(), "cannot decode image");
}

}  // namespace
}  // namespace tellora::tray::resources
