/*
 * Checks the joined text, the kept cause and the detailed form of a wrapped error.
 */
#include "common/error/error.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tellora {
namespace {

TEST(Error, WrapJoinsTextsAndKeepsTheCause) {
  Error cause("no such file");
  Error wrapped = Error::Wrap(cause, "open config");
  EXPECT_EQ(wrapped.Text(), "open config: no such file");
  ASSERT_NE(wrapped.Cause(), nullptr);
  EXPECT_EQ(wrapped.Cause()->Text(), "no such file");
}

TEST(Error, DetailedFormStartsWithTheTextAndNamesEachPlace) {
  Error wrapped = Error::Wrap(Error("boom"), "step");
  std::string detailed = wrapped.Detailed();
  EXPECT_EQ(detailed.rfind("step: boom\n", 0), 0u);
  // Two errors, "step" and "boom", add one place line each, hence two newlines.
  EXPECT_EQ(std::count(detailed.begin(), detailed.end(), '\n'), 2);
  // At most one folder is kept before the file name, so the build directory doesn't matter.
  EXPECT_NE(detailed.find("error/error_test.cpp:"), std::string::npos);
}

}  // namespace
}  // namespace tellora
