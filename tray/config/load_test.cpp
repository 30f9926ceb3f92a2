/*
 * Checks which icon addresses are fetched, under which local names, and what error each kind of
 * unusable configuration file gives. A recording downloader takes the place of the network, so the
 * expectations compare whole ordered lists of url and file pairs. The middle tests write a real
 * file and hand its path to loadConfiguration; the last two go through LoadConfiguration, which
 * uses the published resource paths and the real download.
 */
#include "tray/config/load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "common/testing/testing.h"
#include "tray/resources/resource_test_folders.h"

namespace tellora::tray::config {
namespace {

using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;
using Call = std::pair<std::string, std::string>;  // url, file name

// Records every download and answers with `answer`.
struct FakeDownloader {
  std::vector<Call> calls;
  Status answer;

  // The function refers back to this object, which must stay in place and outlive it; copies of
  // the function still record into the same list.
  Downloader Function() {
    return [this](const std::string& url, const std::string& file) {
      calls.emplace_back(url, file);
      return answer;
    };
  }
};

TEST(PostProcess, DownloadsEveryWebAddressInFieldOrder) {
  Configuration configuration;
  configuration.IconFile = "https://cdn/icons/tray.ico";
  // The query is cut from the local name: tray.png?v=3 is saved as tray.png.
  configuration.MacIconFile = "http://cdn/mac/tray.png?v=3";
  configuration.IconFileNotification = "https://cdn/n/note.png";
  // The check is a plain prefix test, not a parse of the scheme, so httpx passes as well.
  configuration.RebootNotificationIconFile = "httpx://cdn/reboot.png";
  FakeDownloader fake;
  postProcess("/base", configuration, fake.Function());
  EXPECT_EQ(fake.calls, (std::vector<Call>{
                            {"https://cdn/icons/tray.ico", "/base/tray.ico"},
                            {"http://cdn/mac/tray.png?v=3", "/base/tray.png"},
                            {"https://cdn/n/note.png", "/base/note.png"},
                            {"httpx://cdn/reboot.png", "/base/reboot.png"},
                        }));
}

TEST(PostProcess, OnlyValuesStartingWithLowerCaseHttp) {
  Configuration configuration;
  // The prefix test is case-sensitive and starts at the first character, so capitals, a leading
  // space and empty text each rule a value out.
  configuration.IconFile = "tray.ico";
  configuration.MacIconFile = "HTTPS://cdn/tray.png";
  configuration.IconFileNotification = "";
  configuration.RebootNotificationIconFile = " http://cdn/r.png";
  FakeDownloader fake;
  postProcess("/base", configuration, fake.Function());
  EXPECT_TRUE(fake.calls.empty());
}

TEST(PostProcess, FailuresAreIgnoredAndTheRestStillRun) {
  Configuration configuration;
  configuration.IconFile = "https://cdn/icons/tray.ico";
  configuration.MacIconFile = "https://cdn/tray.png";
  FakeDownloader fake{.calls = {}, .answer = Fail("unexpected status code 404")};
  // The base folder ends in a slash here, and the joined path still has a single one: /base/ and
  // tray.ico give /base/tray.ico.
  postProcess("/base/", configuration, fake.Function());
  EXPECT_EQ(fake.calls, (std::vector<Call>{{"https://cdn/icons/tray.ico", "/base/tray.ico"},
                                           {"https://cdn/tray.png", "/base/tray.png"}}));
}

// Such a name would have the download replace the resource folder or its parent.
TEST(PostProcess, AnAddressThatNamesNoFileIsNotFetched) {
  Configuration configuration;
  // The first three addresses yield an empty name, "." and, once the query is cut, "..". The
  // fourth shows that a skipped field does not end the loop.
  configuration.IconFile = "https://cdn/icons/";
  configuration.MacIconFile = "https://cdn/.";
  configuration.IconFileNotification = "http://cdn/..?v=1";
  configuration.RebootNotificationIconFile = "https://cdn/ok.png";
  FakeDownloader fake;
  postProcess("/base", configuration, fake.Function());
  EXPECT_EQ(fake.calls, (std::vector<Call>{{"https://cdn/ok.png", "/base/ok.png"}}));
}

class LoadConfigurationTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  TestLog log_;
  FakeDownloader fake_;
};

TEST_F(LoadConfigurationTest, DecodesThenFetchesIconsIntoTheBaseFolder) {
  // The text after the closing brace is accepted: decoding ends with the first complete JSON
  // value.
  const std::string file = scratch_.Write(
      "configuration.json",
      R"({"MacIconFile": "https://cdn/tray.png?x=1", "IconTooltip": "Help"} trailing)");
  fake_.answer = Fail("unexpected status code 404");

  auto loaded = loadConfiguration(scratch_.File("user"), file, log_.log, fake_.Function());
  ASSERT_TRUE(loaded) << loaded.error().Text();
  EXPECT_EQ(loaded->MacIconFile, "https://cdn/tray.png?x=1");  // kept after a failure
  EXPECT_EQ(loaded->IconTooltip, "Help");
  EXPECT_EQ(fake_.calls,
            (std::vector<Call>{{"https://cdn/tray.png?x=1", scratch_.File("user/tray.png")}}));
  EXPECT_FALSE(log_.writer->Has("ERROR"));
}

TEST_F(LoadConfigurationTest, MissingFileIsTheOpenError) {
  const std::string file = scratch_.File("configuration.json");
  auto loaded = loadConfiguration(scratch_.File("user"), file, log_.log, fake_.Function());
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().Text(), "open " + file + ": No such file or directory");
}

TEST_F(LoadConfigurationTest, InvalidContentIsTheDecodingErrorAndNothingIsFetched) {
  // The third text pairs a fetchable address with a flag of the wrong type. Decoding comes before
  // postProcess, so its icon must not be requested although the address alone would qualify.
  for (const char* text : {"", "not json", R"({"MacIconFile": "http://x/a.png", "QAMode": 1})",
                           R"({"Menu": [{"Parameters": {"Command": 5}}]})"}) {
    const std::string file = scratch_.Write("configuration.json", text);
    auto loaded = loadConfiguration(scratch_.File("user"), file, log_.log, fake_.Function());
    EXPECT_FALSE(loaded) << text;
  }
  EXPECT_TRUE(fake_.calls.empty());
}

// What a damaged configuration file gives: the error the tray logs, and nothing fetched.
TEST(BadInput, TrayConfigurationFiles) {
  struct Row {
    std::string name;
    std::string content;
    std::string error;
  };
  // Columns count bytes from 1. In "not json" the n could begin null, so the error falls on the o
  // at column 2. In the UTF-8 row the brace, the quoted 11-letter key, the colon, the space and
  // the opening quote take 1 + 13 + 1 + 1 + 1 = 17 bytes, which puts the bad byte at 18. The last
  // row is refused for its depth, not for its missing closing brackets.
  const Row rows[] = {
      {"empty", "",
       "malformed JSON: parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"not JSON", "not json",
       "malformed JSON: parse error at line 1, column 2: syntax error while parsing value - "
       "invalid literal; last read: 'no'"},
      {"an array", "[]", "cannot decode array into value of type record"},
      {"a number for a flag", R"({"MacIconFile": "http://x/a.png", "QAMode": 1})",
       "cannot decode number into field QAMode of type boolean"},
      {"a text for the urgency window", R"({"UrgencyWindowMinutes": "15"})",
       "cannot decode string into field UrgencyWindowMinutes of type 64-bit integer"},
      {"a fraction for the urgency window", R"({"UrgencyWindowMinutes": 1.5})",
       "cannot decode number 1.5 into field UrgencyWindowMinutes of type 64-bit integer"},
      {"a menu that is no list", R"({"Menu": {"Title": "a"}})",
       "cannot decode object into field Menu of type list of record"},
      {"a parameter that is no text", R"({"Menu": [{"Parameters": {"Command": 5}}]})",
       "cannot decode object into field Menu.Parameters: type must be string, but is number"},
      {"invalid UTF-8", "{\"IconTooltip\": \"\xff\"}",
       "malformed JSON: parse error at line 1, column 18: syntax error while parsing value - "
       "invalid string: ill-formed UTF-8 byte; last read: '\"\xFF'"},
      {"nested 100000 deep", std::string(100000, '['),
       "malformed JSON: nested deeper than 64 levels"},
  };
  ScratchFolder scratch;
  TestLog log;
  FakeDownloader fake;
  for (const Row& row : rows) {
    const std::string file = scratch.Write("configuration.json", row.content);
    auto loaded = loadConfiguration(scratch.File("user"), file, log.log, fake.Function());
    ASSERT_FALSE(loaded) << row.name;
    EXPECT_EQ(loaded.error().Text(), row.error) << row.name;
  }
  const std::string folder = scratch.File("a-folder");
  // A folder can be opened for reading on Linux and fails at the first read, so the text begins
  // with read, not open.
  std::filesystem::create_directories(folder);
  auto loaded = loadConfiguration(scratch.File("user"), folder, log.log, fake.Function());
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().Text(), "read " + folder + ": Is a directory");
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(LoadConfigurationTest, UsesThePublishedResourcePaths) {
  resources::ResourceTestFolders folders;
  // Nothing listens on port 1: the real download fails at once and is ignored.
  folders.WriteApp("configuration.json",
                   R"({"MacIconFile": "http://127.0.0.1:1/tray.png", "HiddenMode": true})");
  // The user folder exists, so a missing icon file below is due to the failed download and not to
  // a missing target folder.
  std::filesystem::create_directories(folders.UserFolder());

  auto loaded = LoadConfiguration(log_.log);
  ASSERT_TRUE(loaded) << loaded.error().Text();
  EXPECT_TRUE(loaded->HiddenMode);
  EXPECT_FALSE(std::filesystem::exists(folders.UserFile("tray.png")));
}

TEST_F(LoadConfigurationTest, NoPublishedPathsIsAnOpenError) {
  // LoadConfiguration takes the first folder just when the list has one, so an empty list leads to
  // an error result and not to an index out of range.
  resources::SetResourceFolders({});
  EXPECT_FALSE(LoadConfiguration(log_.log));
}

}  // namespace
}  // namespace tellora::tray::config
