// The built tray archive, installed the way the plugin installs it: every entry lands in the
// bundle, the program stays executable, the version matches, and the pictures are what the
// windows expect.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/deploy/install.h"
#include "plugin/deploy/install_test_support.h"

namespace tellora::tray::bundle {
namespace {

using plugin::deploy::InstallResult;
using namespace plugin::deploy::testing;

constexpr char kProgram[] = "tellora-tray";

struct ImageCase {
  const char* name;
  int size;
};

constexpr ImageCase kImages[] = {
    {"default_icon.png", 64},     {"message.png", 64},
    {"message_item.png", 48},     {"task.png", 64},
    {"task_failed.png", 64},      {"reply.png", 32},
    {"Warning_Reply.png", 32},    {"Warning_Icon.png", 48},
    {"Warning_Icon_3x.png", 192}, {"No_Notifications.png", 160},
};

constexpr const char* kFonts[] = {"Roboto-Thin.ttf",   "Roboto-Light.ttf", "Roboto-Regular.ttf",
                                  "Roboto-Medium.ttf", "Roboto-Bold.ttf",  "Roboto-Black.ttf"};

std::vector<std::string> ExpectedListing() {
  std::vector<std::string> paths = {"Frameworks",
                                    "Frameworks/libtellora-tray-download.so",
                                    "Frameworks/libtellora-tray-qt.so",
                                    "Frameworks/libtellora-tray-quiet.so",
                                    "MacOS",
                                    std::string("MacOS/") + kProgram,
                                    "Resources",
                                    "version"};
  for (const auto& image : kImages) paths.push_back(std::string("Resources/") + image.name);
  for (const char* font : kFonts) paths.push_back(std::string("Resources/") + font);
  std::string_view translations = TELLORA_TRANSLATION_FILES;  // "tellora_de.qm,..."
  while (!translations.empty()) {
    const std::size_t comma = translations.find(',');
    paths.push_back("Resources/" + std::string(translations.substr(0, comma)));
    translations = comma == std::string_view::npos ? "" : translations.substr(comma + 1);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The plugin's world with the built archive beside the plugin and the tray's real program name.
class BundleInstall : public ::testing::Test {
 protected:
  BundleInstall() {
    world_.cfg.TelloraTray.ExeFileName = kProgram;
    fs::copy_file(TELLORA_TRAY_ZIP, world_.Zip());
  }

  InstallResult Install() {
    FakeProcesses processes({});
    auto result = world_.Install(processes);
    EXPECT_TRUE(result) << result.error().Text();
    return result ? *result : InstallResult::kFailed;
  }

  Umask umask_{022};
  DeployWorld world_;
};

TEST_F(BundleInstall, InstallsEveryEntryWithAnExecutableProgram) {
  ASSERT_EQ(Install(), InstallResult::kInstalled);

  EXPECT_EQ(Listing(world_.Dst()), ExpectedListing());
  const fs::path program = world_.Dst() / "MacOS" / kProgram;
  EXPECT_EQ(Permissions(program), 0755u);
  EXPECT_EQ(ReadFile(program), ReadFile(fs::path(TELLORA_TRAY_CONTENTS) / "MacOS" / kProgram));
  EXPECT_EQ(ReadFile(world_.Dst() / "version"), TELLORA_TRAY_VERSION);
  for (const char* font : kFonts) {
    EXPECT_EQ(ReadFile(world_.Dst() / "Resources" / font),
              ReadFile(fs::path(TELLORA_ROBOTO_DIR) / font))
        << font;
  }
}

TEST_F(BundleInstall, SecondStartFindsTheSameVersion) {
  ASSERT_EQ(Install(), InstallResult::kInstalled);
  EXPECT_EQ(Install(), InstallResult::kCurrent);
}

// Each picture decodes at twice its layout size, for screens of twice the usual density, and
// says so (144 dots per inch); with a transparent background (its corners) and a drawing that
// covers a fair part of it.
TEST_F(BundleInstall, PicturesAreTransparentSquaresForDenseScreens) {
  ASSERT_EQ(Install(), InstallResult::kInstalled);
  for (const auto& [name, layoutSize] : kImages) {
    SCOPED_TRACE(name);
    const fs::path path = world_.Dst() / "Resources" / name;
    const QImage image(QString::fromStdString(path.string()), "PNG");
    ASSERT_FALSE(image.isNull());
    const int size = layoutSize * 2;
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    EXPECT_EQ(image.dotsPerMeterX(), 5669);  // 144 dots per inch
    EXPECT_EQ(image.dotsPerMeterY(), 5669);
    ASSERT_TRUE(image.hasAlphaChannel());
    const int last = size - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
      EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    }
    EXPECT_GT(opaque, size * size / 10);
  }
}

}  // namespace
}  // namespace tellora::tray::bundle
