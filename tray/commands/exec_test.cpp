/*
 * Drives execMenuCommand with recording fakes and compares what happened with what each action
 * should cause. Most cases go through a helper that flattens the recorded calls, counters, windows
 * and events into a list of strings, so one table can cover effects of different kinds. Two
 * further tests look closer: one at the exact contents of a task event, the other at the real
 * program runner.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tray/commands/commands.h"
#include "tray/commands/test_support.h"

namespace tellora::tray::commands {
namespace {

using testing::RecordingContext;

// The default is no map at all, which is not the same as an empty map; the task test below depends
// on that difference.
MenuItem entry(std::string action, std::optional<ParameterMap> parameters = std::nullopt) {
  MenuItem item;
  item.Title = "Entry";
  item.Action = std::move(action);
  item.Parameters = std::move(parameters);
  return item;
}

// Runs `entry` with fake openers and returns what happened, in a fixed order.
std::vector<std::string> trace(const MenuItem& entry) {
  RecordingContext recording;
  std::vector<std::string> calls;
  OpenFunc open = [&](const std::string& address) -> Status {
    calls.push_back("open " + address);
    return {};
  };
  RunFunc run = [&](const std::string& command) -> Status {
    calls.push_back("run " + command);
    return Fail("exit status 1");  // ignored
  };
  execMenuCommand(open, run, recording.context, entry);
  // These effects are kept by the recorder as counts and lists, so the trace groups them by kind
  // after the opener and runner calls; it does not show the order in time between kinds.
  for (int i = 0; i < recording.quits; ++i) calls.push_back("quit");
  for (int i = 0; i < recording.tickets; ++i) calls.push_back("ticket");
  for (const auto& text : recording.textWindows) {
    calls.push_back("text " + text[0] + "|" + text[1] + "|" + text[2]);
  }
  while (auto event = recording.outEvents.TryReceive()) calls.push_back("event " + event->Name);
  return calls;
}

TEST(ExecMenuCommand, CarriesOutTheAction) {
  struct Case {
    MenuItem entry;
    std::vector<std::string> expected;
  };
  using V = std::vector<std::string>;
  // The lower-case "run" and "quit" pin the case-sensitive match. The address with a blank comes
  // through unchanged because the entry has no "UserData", while the port "z" is not a number, so
  // that address does not parse and nothing is opened.
  const std::vector<Case> cases = {
      {entry("Run", ParameterMap{{"Command", "/opt/tool --flag x"}}), V{"run /opt/tool --flag x"}},
      {entry("Run"), V{"run "}},
      {entry("Quit"), V{"quit"}},
      {entry("Task", ParameterMap{{"OS", "darwin"}}), V{"event Task"}},
      {entry("Text", ParameterMap{{"Caption", "C"}, {"Title", "T"}, {"Text", "body"}}),
       V{"text C|T|body"}},
      {entry("Text", ParameterMap{{"Text", "only"}}), V{"text ||only"}},
      {entry("Ticket"), V{"ticket"}},
      {entry("OpenUrl", ParameterMap{{"URL", "https://x.test/a b"}}), V{"open https://x.test/a b"}},
      {entry("OpenUrl", ParameterMap{{"URL", ""}}), V{}},
      {entry("OpenUrl", ParameterMap{{"URL", "http://x.test:z/"}}), V{}},
      {entry("OpenUrl"), V{}},
      {entry("run", ParameterMap{{"Command", "true"}}), V{}},
      {entry("quit"), V{}},
      {entry("Submenu"), V{}},
      {entry("Separator"), V{}},
      {entry(""), V{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trace(c.entry), c.expected) << "Action " << c.entry.Action;
  }
}

TEST(ExecMenuCommand, TaskCarriesExactlyTheEntrysParameters) {
  // Three shapes must survive the trip unchanged: a filled map with an empty value in it, an empty
  // map, and no map.
  for (std::optional<ParameterMap> parameters :
       {std::optional<ParameterMap>(ParameterMap{{"OS", "darwin"}, {"TaskId", "42"}, {"x", ""}}),
        std::optional<ParameterMap>(ParameterMap{}), std::optional<ParameterMap>()}) {
    RecordingContext recording;
    // Null openers will do here because the task branch touches neither.
    execMenuCommand(nullptr, nullptr, recording.context, entry("Task", parameters));
    std::optional<model::UIEvent> event = recording.outEvents.TryReceive();
    ASSERT_TRUE(event);
    model::UIEvent expected;
    expected.Name = "Task";
    expected.Parameters = parameters;
    EXPECT_EQ(*event, expected);
    EXPECT_FALSE(recording.outEvents.TryReceive());
  }
}

TEST(ExecMenuCommand, RunWithTheSystemRunnerTakesTheWholeCommandAsTheProgram) {
  RecordingContext recording;
  std::vector<Status> results;
  // execMenuCommand discards the runner's result, so the lambda keeps a copy to check. "true
  // --version" is looked up as one program name with a blank in it and cannot start, while plain
  // "true" runs and exits with 0.
  RunFunc run = [&](const std::string& command) {
    results.push_back(runCommand(command));
    return results.back();
  };
  execMenuCommand(nullptr, run, recording.context,
                  entry("Run", ParameterMap{{"Command", "true --version"}}));
  execMenuCommand(nullptr, run, recording.context, entry("Run", ParameterMap{{"Command", "true"}}));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0]);
  EXPECT_TRUE(results[1]) << results[1].error().Text();
}

}  // namespace
}  // namespace tellora::tray::commands
