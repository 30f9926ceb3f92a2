/*
 * Checks the text form of a hundred generated UUIDs and that no two are equal.
 */
#include "common/uuid/uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace tellora::uuid {
namespace {

TEST(Uuid, HasTheVersionFourTextFormAndDiffersEachTime) {
  // The variant bits keep byte 8 within 0x80 to 0xbf, hence [89ab].
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    auto id = NewRandom();
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(std::regex_match(*id, form)) << *id;
    seen.insert(*id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace tellora::uuid
