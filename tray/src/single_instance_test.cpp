#include "tray/src/single_instance.h"

#include <gtest/gtest.h>

#include "tray/src/fonts.h"

namespace tellora::tray::app {
namespace {

ProcessFacts P(std::optional<std::string> exe, std::optional<std::string> owner) {
  return ProcessFacts{std::move(exe), std::move(owner)};
}

TEST(CheckProcess, CountsOnlyTheSameProgramOfTheSameUser) {
  const std::string self = "/Applications/TelloraTray.app/Contents/MacOS/tellora-tray";
  struct Case {
    const char* name;
    std::vector<ProcessFacts> processes;
    bool another;
  };
  const std::vector<Case> cases{
      {"alone", {P(self, "ann")}, false},
      {"second copy elsewhere", {P(self, "ann"), P("/tmp/x/tellora-tray", "ann")}, true},
      {"other user's copy", {P(self, "ann"), P(self, "bob")}, false},
      {"longer file name", {P(self, "ann"), P("/bin/my-tellora-tray", "ann")}, false},
      {"unreadable path or owner",
       {P(self, "ann"), P(std::nullopt, "ann"), P(self, std::nullopt)},
       false},
      {"owner compared exactly", {P(self, "ann"), P(self, "Ann")}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkProcess(c.processes, "ann", "tellora-tray"), c.another) << c.name;
  }
}

TEST(CheckTelloraIsAlreadyRunning, LooksAgainAfterThePause) {
  const std::vector<ProcessFacts> two{P("/a/tellora-tray", "ann"), P("/b/tellora-tray", "ann")};
  const std::vector<ProcessFacts> one{P("/a/tellora-tray", "ann")};
  struct Case {
    const char* name;
    std::vector<std::vector<ProcessFacts>> looks;
    bool userKnown;
    bool running;
    int waits;
  };
  const std::vector<Case> cases{
      {"still two after the pause", {two, two}, true, true, 1},
      {"the other copy ended meanwhile", {two, one}, true, false, 1},
      {"alone: no pause", {one}, true, false, 0},
      {"unknown user", {two, two}, false, false, 0},
  };
  for (const Case& c : cases) {
    std::size_t look = 0;
    int waits = 0;
    SingleInstanceCheck check{
        .programPath = "/opt/x/tellora-tray",
        .currentUserName = [&]() -> Result<std::string> {
          if (!c.userKnown) return Fail("user: unknown userid 42");
          return std::string("ann");
        },
        .listProcesses = [&]() -> Result<std::vector<ProcessFacts>> { return c.looks.at(look++); },
        .wait = [&] { ++waits; }};
    EXPECT_EQ(checkTelloraIsAlreadyRunning(check), c.running) << c.name;
    EXPECT_EQ(waits, c.waits) << c.name;
  }
}

TEST(CheckTelloraIsAlreadyRunning, ProgramNameWithoutFolder) {
  SingleInstanceCheck check{
      .programPath = "tellora-tray",
      .currentUserName = []() -> Result<std::string> { return std::string("ann"); },
      .listProcesses = []() -> Result<std::vector<ProcessFacts>> {
        return std::vector<ProcessFacts>{P("/a/tellora-tray", "ann"), P("/b/tellora-tray", "ann")};
      },
      .wait = [] {}};
  EXPECT_TRUE(checkTelloraIsAlreadyRunning(check));
}

TEST(PrepareFonts, MakesTheTenRobotoFontsInOrder) {
  std::vector<std::string> made;
  MessageFontsDict fonts;
  ASSERT_TRUE(prepareFonts(
      [&](int size, const std::string& family, int weight, bool underline) {
        made.push_back(family + " " + std::to_string(size) + "/" + std::to_string(weight) +
                       (underline ? " u" : ""));
        return Font{std::make_shared<int>(size), underline};
      },
      fonts));
  EXPECT_EQ(made, (std::vector<std::string>{"Roboto 18/500", "Roboto 14/400", "Roboto 14/400",
                                            "Roboto 21/500", "Roboto 18/400", "Roboto 12/400",
                                            "Roboto 14/400", "Roboto 21/500", "Roboto 18/500",
                                            "Roboto 14/400"}));
  EXPECT_EQ(*static_cast<int*>(fonts.HistoryHeaderFont.PFont.get()), 21);
  EXPECT_EQ(*static_cast<int*>(fonts.TicketTextFont.PFont.get()), 14);
}

}  // namespace
}  // namespace tellora::tray::app
