/*
 * Feeds the two parsers fixed texts with known numbers, so that a miscounted field shows up as a
 * wrong value, then lets ReadServerSample read real files. Broken input has to come back as an
 * error in the Result, while a missing memory line has to leave its field empty. The live test
 * checks only that a resident size is there and above zero, as real figures vary.
 */
#include "tools/loadgen/proc_stats.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tellora::tools::loadgen {
namespace {

// The fields after the name of a captured line, with utime 1234 and stime 567.
constexpr std::string_view kAfterName =
    " S 16851 16851 10334 0 -1 4194304 101 0 0 0 1234 567 0 0 20 0 1 0 535542 3133440 417 "
    "18446744073709551615 94864447815680 94864447835561 140729891162880 0 0 0 0 0 0 0 0 0 17 1 "
    "0 0 0 0 0 94864447851568 94864447853184 94865248247808 140729891166663 140729891166683 "
    "140729891166683 140729891168235 0\n";

std::string StatLine(std::string_view name) {
  return "16853 (" + std::string(name) + ")" + std::string(kAfterName);
}

TEST(LoadgenProcStat, CountsTheFieldsFromTheLastParenthesis) {
  // Counting from an earlier parenthesis goes wrong with some of these names: after the "(y)" in
  // the last one, the 12th and 13th fields are 9 and 9, where utime 1234 and stime 567 belong. The
  // empty name gives "()".
  for (std::string_view name : {"tellora-plugin", "my server", "a) S 1 2 3 (b", ") (", "",
                                "x)(y) 9 9 9 9 9 9 9 9 9 9 9 9 9 9"}) {
    Result<CpuTicks> ticks = ParseStatCpuTicks(StatLine(name));
    ASSERT_TRUE(ticks.has_value()) << name << ": " << ticks.error().Text();
    EXPECT_EQ(*ticks, (CpuTicks{1234, 567})) << name;
    EXPECT_EQ(ticks->Total(), 1801u);
  }
}

TEST(LoadgenProcStat, RefusesBrokenLines) {
  const std::string full = StatLine("cat");
  // The third line is cut 6 characters after the blank before 1234, so utime and the blank behind
  // it are still there but stime is gone.
  for (const std::string& bad : std::vector<std::string>{
           std::string(),
           std::string("16853 cat") + std::string(kAfterName),       // no parentheses
           full.substr(0, full.find(" 1234 567") + 6),               // ends inside utime/stime
           "16853 (cat) S 1 1 1 0 -1 4194304 101 0 0 0 12x4 567 0",  // utime not a number
           "16853 (cat) S 1 1 1 0 -1 4194304 101 0 0 0 -4 567 0",    // negative
       }) {
    EXPECT_FALSE(ParseStatCpuTicks(bad).has_value()) << bad;
  }
}

constexpr std::string_view kStatus =
    "Name:\ttellora-plugin\nUmask:\t0022\nState:\tS (sleeping)\nVmPeak:\t  812340 kB\n"
    "VmSize:\t  746804 kB\nVmLck:\t       0 kB\nVmHWM:\t   20480 kB\nVmRSS:\t   18044 kB\n"
    "RssAnon:\t    6012 kB\nThreads:\t9\n";

// The expected pairs follow MemoryKiB, resident size first, while kStatus has VmHWM before VmRSS:
// a parser going by position would swap 18044 and 20480.
TEST(LoadgenProcStatus, ReadsResidentAndPeakSizes) {
  struct Case {
    std::string_view name;
    std::string_view text;
    MemoryKiB expected;
  } cases[] = {
      {"a process", kStatus, {18044, 20480}},
      {"a kernel thread has no memory lines", "Name:\tkthreadd\nState:\tS (sleeping)\n", {}},
      {"last line without a line feed", "VmHWM:\t5 kB\nVmRSS:\t4 kB", {4, 5}},
  };
  for (const Case& c : cases) {
    Result<MemoryKiB> memory = ParseStatusMemory(c.text);
    ASSERT_TRUE(memory.has_value()) << c.name << ": " << memory.error().Text();
    EXPECT_EQ(*memory, c.expected) << c.name;
  }
}

TEST(LoadgenProcStatus, RefusesASizeThatIsNotInKilobytes) {
  for (std::string_view bad :
       {"VmRSS:\t18044 MB\n", "VmRSS:\tlots kB\n", "VmHWM:\t\n", "VmRSS:\t1 2 kB\n"}) {
    EXPECT_FALSE(ParseStatusMemory(bad).has_value()) << bad;
  }
}

TEST(LoadgenProcSample, ReadsTheFilesOfALiveProcessAndNamesAMissingOne) {
  Result<ServerSample> self = ReadServerSample(::getpid());
  ASSERT_TRUE(self.has_value()) << self.error().Text();
  ASSERT_TRUE(self->memory.rss.has_value());
  EXPECT_GT(*self->memory.rss, 0u);

  // No process has a negative number, so there is no such directory in /proc; the error has to
  // name the stat file.
  Result<ServerSample> missing = ReadServerSample(-1);
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().Text().find("/proc/-1/stat"), std::string::npos)
      << missing.error().Text();
}

}  // namespace
}  // namespace tellora::tools::loadgen
