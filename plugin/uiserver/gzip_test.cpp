/*
 * Checks the compressed form in two ways: a round trip through Gunzip for empty, short and large
 * data, and a byte comparison of the header.
 */
#include "plugin/uiserver/gzip.h"

#include <gtest/gtest.h>

#include "plugin/uiserver/test_support.h"

namespace tellora::plugin::uiserver {
namespace {

using testing::Gunzip;

constexpr unsigned char kZlibUnixOs = 3;  // the OS byte zlib writes on Unix systems

TEST(ZipData, OneMemberThatGivesTheDataBack) {
  std::string large;
  // The remainders repeat only after 10007 numbers, so the text is varied. It comes to nearly
  // 98,000 bytes, more than deflate's 32 KB window.
  for (int i = 0; i < 20000; ++i) large += std::to_string(i * 7919 % 10007) + ",";
  for (const std::string& data : {std::string(), std::string("{\"Events\":null}"), large}) {
    const auto zipped = zipData(data);
    ASSERT_TRUE(zipped) << zipped.error().Text();
    const auto unzipped = Gunzip(*zipped);
    ASSERT_TRUE(unzipped) << unzipped.error().Text();
    EXPECT_EQ(*unzipped, data);
  }
}

TEST(ZipData, PlainHeaderAtTheHighestLevel) {
  const auto zipped = zipData("{\"Events\":null,\"EndpointID\":\"\",\"HelpDeskChatAuth\":\"\"}");
  ASSERT_TRUE(zipped);
  // Stops the test here if the output is shorter than a gzip header, since the copy below would
  // run past its end.
  ASSERT_GE(zipped->size(), 10U);
  const std::vector<unsigned char> header(zipped->begin(), zipped->begin() + 10);
  const std::vector<unsigned char> want = {0x1f,       0x8b,  // ID1, ID2
                                           8,                 // CM: deflate
                                           0,                 // FLG: no name, comment, extra, CRC
                                           0,          0,    0, 0,  // MTIME: none
                                           2,  // XFL: slowest, strongest compression
                                           kZlibUnixOs};
  EXPECT_EQ(header, want);
}

}  // namespace
}  // namespace tellora::plugin::uiserver
