/*
 * Runs the command-line frame on made-up argument lists and checks which path it took: the version
 * command, the help, the main action or an error. RunFrame hands Run a string stream, a counting
 * closeOut and an action that stores its positionals, and returns what happened as one Outcome.
 * Known supplies the record whose JSON form is kExpectedJson, so the two have to change together.
 * The last test looks at the real argument list of the test process instead.
 */
#include "common/app/app.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <sstream>

#include "common/app/process_args.h"

namespace tellora::app {
namespace {

using namespace std::chrono;

constexpr char kExpectedJson[] =
    R"({"name":"tellora-plugin","file_version":"2.1.0.37","product_version":"2.1.0",)"
    R"("lastModifiedOn":"0001-01-01T00:00:00Z","build_sha":"0123abcd",)"
    R"("compiled_on":"2006-01-02T15:04:05-07:00","running_since":"2026-03-04T05:06:07.25Z"})";

MetadataResult Known() {
  MetadataResult result;
  Metadata& m = result.metadata;
  m.FixedFileInfo.FileVersion = {2, 1, 0, 37};
  m.StringFileInfo = {"Tellora plugin", "Copyright (c) 2026 Tellora", "tellora-plugin", "2.1.0",
                      "Tellora"};
  m.BuildSHA = "0123abcd";
  m.CompiledOn = *ParseRfc1123Z("Mon, 02 Jan 2006 15:04:05 -0700");
  // The 250 ms are held as 250000000 nanoseconds and print as ".25", since trailing zeros are cut.
  m.RunningSince = Timestamp::From(sys_days{2026y / March / 4} + 5h + 6min + 7s + 250ms);
  return result;
}

// One run of the frame, recording what it did.
struct Outcome {
  Status status;
  // Empty optional means the action did not run; an empty vector means it ran without arguments.
  // The first two cases of DefaultActionReceivesThePositionalArguments depend on that difference.
  std::optional<std::vector<std::string>> executed;  // the positionals, when the action ran
  std::string out;
  int closes = 0;
};

Outcome RunFrame(const MetadataResult& metadata, const std::vector<std::string>& args) {
  Outcome outcome;
  std::ostringstream out;
  // The callbacks hold references to locals of this function, which is sound because Run is
  // finished before they go out of scope.
  Console console{&out, [&] { ++outcome.closes; }};
  outcome.status = Run(
      metadata, args,
      [&](const std::vector<std::string>& positionals) -> Status {
        outcome.executed = positionals;
        return {};
      },
      console);
  outcome.out = out.str();
  return outcome;
}

TEST(Version, EncodesTheKnownRecordExactly) {
  std::ostringstream out;
  ASSERT_TRUE(WriteVersion(Known(), out));
  EXPECT_EQ(out.str(), kExpectedJson);
}

TEST(Frame, VersionCommandPrintsTheJsonAndClosesTheOutput) {
  auto outcome = RunFrame(Known(), {"./tellora-plugin", "Version"});
  ASSERT_TRUE(outcome.status) << outcome.status.error().Text();
  EXPECT_EQ(outcome.out, kExpectedJson);
  EXPECT_EQ(outcome.closes, 1);
  EXPECT_FALSE(outcome.executed);
}

TEST(Frame, VersionCommandFailsWithTheDecodingError) {
  std::ostringstream notes;
  // The compile time parses, so the empty version text is what makes the status fail; Run still
  // gets a filled record beside that error.
  MetadataResult broken =
      BuildMetadata({"", "Mon, 02 Jan 2006 15:04:05 +0000", ""}, Timestamp{}, notes);
  ASSERT_FALSE(broken.status);
  auto outcome = RunFrame(broken, {"tellora-plugin", "Version"});
  ASSERT_FALSE(outcome.status);
  EXPECT_EQ(outcome.status.error().Text(), broken.status.error().Text());
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(outcome.executed);
}

TEST(Frame, DefaultActionReceivesThePositionalArguments) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positionals;
  };
  // With "--" first, CLI11 is given just "--" and the frame appends "-x" itself, so the dash does
  // not make it an option. With "cfg.json" first, "Version" and "-x" are likewise appended
  // unparsed. An empty list has no program path to drop and still reaches the action.
  for (const auto& c : {
           Case{{"tellora-plugin"}, {}},
           Case{{}, {}},
           Case{{"tellora-plugin", "cfg.json", "p.log", R"(\\.\pipe\a)", R"(\\.\pipe\b)", "l"},
                {"cfg.json", "p.log", R"(\\.\pipe\a)", R"(\\.\pipe\b)", "l"}},
           Case{{"tellora-plugin", "--", "-x"}, {"-x"}},
           // Only a first argument is the command, and options end at the first positional.
           Case{{"tellora-plugin", "cfg.json", "Version", "-x"}, {"cfg.json", "Version", "-x"}},
       }) {
    auto outcome = RunFrame(Known(), c.args);
    ASSERT_TRUE(outcome.status) << outcome.status.error().Text();
    ASSERT_TRUE(outcome.executed);
    EXPECT_EQ(*outcome.executed, c.positionals);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(Frame, DefaultActionErrorIsTheRunsError) {
  std::ostringstream out;
  auto status = app::Run(
      Known(), {"tellora-plugin"},
      [](const std::vector<std::string>&) -> Status { return Fail("no logger"); },
      Console{&out, [] {}});
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Text(), "no logger");
}

TEST(Frame, UnknownDashOptionFailsWithTheParsersError) {
  for (const std::string option : {"-x", "--bogus"}) {
    auto outcome = RunFrame(Known(), {"tellora-plugin", option, "cfg.json"});
    ASSERT_FALSE(outcome.status) << option;
    // The expected text comes from CLI11's own error class, so the test does not depend on the
    // wording of the library. "cfg.json" is a valid positional and must not appear in the message.
    EXPECT_EQ(outcome.status.error().Text(),
              CLI::ExtrasError(std::vector<std::string>{option}).what());
    EXPECT_FALSE(outcome.executed);
  }
}

TEST(Frame, HelpPrintsTheUsageAndSucceeds) {
  // The flags leave Run through CLI11's exception, the "help" command through the parsed() check.
  // Words after "help" are not parsed, so "help Version" shows the usage and not the version.
  const std::vector<std::string> invocations[] = {
      {"-h"}, {"--help"}, {"help"}, {"help", "Version"}, {"help", "cfg.json", "log"}};
  for (const auto& arguments : invocations) {
    std::vector<std::string> args = {"tellora-plugin"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::string option = arguments.front();
    auto outcome = RunFrame(Known(), args);
    ASSERT_TRUE(outcome.status) << option << ": " << outcome.status.error().Text();
    EXPECT_FALSE(outcome.executed);
    EXPECT_EQ(outcome.closes, 0);
    EXPECT_NE(outcome.out.find("Tellora plugin"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("Usage: tellora-plugin"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("Binary Version Information"), std::string::npos) << outcome.out;
  }
}

TEST(ProcessArguments, StartWithThisProgram) {
  auto args = ProcessArguments();
  ASSERT_FALSE(args.empty());
  // The suffix is the name of the test's executable; renaming that target breaks this check.
  EXPECT_TRUE(args[0].ends_with("tellora_app_test")) << args[0];
}

}  // namespace
}  // namespace tellora::app
