/*
 * Checks how the version record is put together from build values, a clock and JSON text. Fixed
 * inputs go to BuildMetadata with a string stream for its notes, so both the record and the
 * reported lines can be compared exactly. The last test instead reads the values compiled into
 * this build through GetMetadata.
 */
#include "common/app/metadata.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tellora::app {
namespace {

using namespace std::chrono;

// LegalCopyright and the product version's patch and build are left out on purpose of the checks
// below: they must keep their defaults, "" and 0.
constexpr char kVersionInfo[] = R"({
  "FixedFileInfo": {"FileVersion": {"major": 2, "minor": 1, "patch": 0, "build": 37},
                    "ProductVersion": {"major": 2, "minor": 1}, "FileType": "Application"},
  "StringFileInfo": {"FileDescription": "Tellora plugin", "OriginalFilename": "tellora-plugin",
                     "ProductVersion": "2.1.0", "ProductName": "Tellora"}})";

// A fixed clock makes every call return the same instant, so results can be compared with Now()
// itself.
Timestamp Now() { return Timestamp::From(sys_days{2026y / March / 4} + 5h + 6min + 7s + 250ms); }

TEST(SymanticVersion, PrintsTheFourNumbersJoinedByPoints) {
  EXPECT_EQ((SymanticVersion{2, 1, 0, 37}).String(), "2.1.0.37");
}

TEST(BuildMetadata, CombinesBuildValuesTheClockAndTheVersionRecord) {
  std::ostringstream notes;
  auto result =
      BuildMetadata({"0123abcd", "Mon, 02 Jan 2006 15:04:05 -0700", kVersionInfo}, Now(), notes);
  ASSERT_TRUE(result.status) << result.status.error().Text();
  const Metadata& m = result.metadata;
  EXPECT_EQ(m.BuildSHA, "0123abcd");
  EXPECT_EQ(FormatRfc3339(m.CompiledOn), "2006-01-02T15:04:05-07:00");
  EXPECT_EQ(m.RunningSince, Now());
  EXPECT_EQ(m.FixedFileInfo.FileVersion, (SymanticVersion{2, 1, 0, 37}));
  EXPECT_EQ(m.FixedFileInfo.ProductVersion, (SymanticVersion{2, 1, 0, 0}));
  EXPECT_EQ(m.FixedFileInfo.FileType, "Application");
  EXPECT_EQ(m.StringFileInfo.Filename, "tellora-plugin");
  EXPECT_EQ(m.StringFileInfo.Copyright, "");
  EXPECT_EQ(notes.str(), "");
}

TEST(BuildMetadata, VersionRecordOverwritesTheFieldsItNames) {
  std::ostringstream notes;
  // The three fields show the three outcomes: "feed" replaces the build's commit, the given time
  // replaces the clock's, and null keeps the compile time already parsed.
  auto result = BuildMetadata(
      {"0123abcd", "Mon, 02 Jan 2006 15:04:05 +0000",
       R"({"BuildSHA": "feed", "RunningSince": "2020-01-01T00:00:00Z", "CompiledOn": null})"},
      Now(), notes);
  ASSERT_TRUE(result.status) << result.status.error().Text();
  EXPECT_EQ(result.metadata.BuildSHA, "feed");
  EXPECT_EQ(FormatRfc3339(result.metadata.RunningSince), "2020-01-01T00:00:00Z");
  EXPECT_EQ(FormatRfc3339(result.metadata.CompiledOn), "2006-01-02T15:04:05Z");
}

TEST(BuildMetadata, UnparsableCompileTimeIsReportedAndReplacedByNow) {
  std::ostringstream notes;
  auto result = BuildMetadata({"", "yesterday", kVersionInfo}, Now(), notes);
  EXPECT_TRUE(result.status);
  EXPECT_EQ(result.metadata.CompiledOn, Now());
  // Parsing stops at the day name, before anything is consumed, so the message quotes the whole
  // text twice.
  EXPECT_EQ(notes.str(), "parsing time \"yesterday\": expected day name at \"yesterday\"\n");
}

TEST(BuildMetadata, EmptyOrMalformedVersionRecordIsAnErrorButTheRecordStays) {
  // The first text is no JSON at all; the second is well formed but has a number where FileType
  // needs a string.
  for (const std::string info : {"", "{\"FixedFileInfo\": {\"FileType\": 7}}"}) {
    std::ostringstream notes;
    auto result = BuildMetadata({"0123abcd", "", info}, Now(), notes);
    EXPECT_FALSE(result.status) << info;
    EXPECT_EQ(result.metadata.BuildSHA, "0123abcd");
    EXPECT_EQ(result.metadata.RunningSince, Now());
  }
}

// The values generated at build time: the repository's version record and a compile time in
// the expected form.
TEST(GetMetadata, DecodesTheValuesOfThisBuild) {
  // Checked separately because BuildMetadata replaces an unparsable time with the current one and
  // its status would not show it.
  EXPECT_TRUE(ParseRfc1123Z(CompiledBuildValues().CompiledOn));
  const MetadataResult& result = GetMetadata();
  ASSERT_TRUE(result.status) << result.status.error().Text();
  EXPECT_EQ(result.metadata.StringFileInfo.Filename, "tellora-plugin");
  // Has to be updated together with the repository's version record.
  EXPECT_EQ(result.metadata.FixedFileInfo.FileVersion.String(), "1.0.0.0");
  // The same address on a second call shows that the record is kept, not rebuilt.
  EXPECT_EQ(&GetMetadata(), &result);
}

}  // namespace
}  // namespace tellora::app
