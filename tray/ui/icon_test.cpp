/*
 * Tests loadIcon on files in a scratch folder, with a fake codec that judges data by its text. One
 * test walks a table of file contents, results and expected log lines; the other checks the exact
 * error text for paths that cannot be read.
 */
#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "tray/ui/ui.h"

namespace tellora::tray::ui {
namespace {

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Accepts PNG data whose body is "good" and ICO data whose body is "ico".
class FakeCodec : public window::ImageCodec {
 public:
  // Drops the 8 signature bytes and compares the rest. On shorter data substr would throw
  // std::out_of_range, so this relies on loadIcon validating only data longer than the signature.
  Status ValidatePng(const std::string& png) override {
    if (png.substr(8) != "good") return Fail("png: invalid format");
    return {};
  }
  Result<window::NativeHandle> DecodeIco(const std::string& ico) override {
    if (ico != "ico") return Fail("ico: invalid format");
    return window::NativeHandle(std::make_shared<int>(1));
  }
  Result<std::string> EncodePng(const window::NativeHandle&) override { return "converted"; }
};

TEST(LoadIcon, ValidatesPngConvertsEverythingElseAndLogsEachFailure) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    std::optional<std::string> result;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"png", kPngSignature + "good", kPngSignature + "good", "decode png icon"},
      {"broken png", kPngSignature + "bad", std::nullopt,
       "LoadIcon decode png icon failed with err : png: invalid format"},
      {"ico", std::string("ico"), std::string("converted"), "decode ico icon"},
      // Only the signature: too short to be a PNG, so it is read as an icon file.
      {"signature only", kPngSignature, std::nullopt,
       "LoadIcon decode ico icon failed with err : ico: invalid format"},
      {"missing", std::nullopt, std::nullopt, "LoadIcon read icon file failed with err : "},
  };
  for (const Case& c : cases) {
    testing::TestLog log;
    testing::ScratchFolder folder;
    FakeCodec codec;
    // A row without content gets just a path; nothing is written there, so the read has to fail.
    std::string path = c.content ? folder.Write("icon", *c.content) : folder.File("icon");
    Result<std::string> icon = loadIcon(path, codec, *log.log, "txn");
    EXPECT_EQ(icon.has_value(), c.result.has_value()) << c.name;
    // EXPECT_EQ above does not end the test, so both sides are checked again before they are
    // dereferenced.
    if (icon && c.result) {
      EXPECT_EQ(*icon, *c.result) << c.name;
    }
    EXPECT_TRUE(log.writer->Has(c.logged)) << c.name << "\n" << log.writer->All();
  }
}

TEST(LoadIcon, GivesTheSystemsOwnReasonWhenTheFileCannotBeRead) {
  testing::ScratchFolder folder;
  // Writing a file below `folder` makes `folder` itself a directory. That one can be opened but
  // not read, hence the "read" prefix in its expected error where the missing file has "open".
  folder.Write("folder/x", "");
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {folder.File("missing"), "open " + folder.File("missing") + ": No such file or directory"},
      {folder.File("folder"), "read " + folder.File("folder") + ": Is a directory"},
  };
  for (const auto& c : cases) {
    testing::TestLog log;
    FakeCodec codec;
    Result<std::string> icon = loadIcon(c.path, codec, *log.log, "txn");
    ASSERT_FALSE(icon) << c.path;
    EXPECT_EQ(icon.error().Text(), c.error);
    EXPECT_TRUE(log.writer->Has("LoadIcon read icon file failed with err : " + c.error))
        << log.writer->All();
  }
}

}  // namespace
}  // namespace tellora::tray::ui
