/*
 * Drives RefusalLog with made-up times and counts the entries that reach the test log. Refused and
 * WriteSummaries take the time as an argument, so minutes pass without waiting. Each test gets a
 * fresh log and small limits: three whole entries, a period of 60 seconds and three named senders.
 */
#include "plugin/uiserver/refusal_log.h"

#include <gtest/gtest.h>

#include "plugin/uiserver/test_support.h"

namespace tellora::plugin::uiserver {
namespace {

using namespace std::chrono_literals;
using testing::TestLog;

const RefusalLog::Clock::time_point kStart{1h};

// The sender is part of the error text, so Whole can tell whose refusal was written even when it
// was counted under the shared name.
Refusal From(const std::string& sender, const std::string& why = "refused") {
  return Refusal{sender, Error(why + " (" + sender + ")")};
}

class Refusals : public ::testing::Test {
 protected:
  void Refuse(const std::string& sender, int times, RefusalLog::Clock::duration at) {
    for (int i = 0; i < times; ++i) refusals.Refused(From(sender), kStart + at);
  }
  int Whole(const std::string& sender) {
    return log.writer->CountExact(log::kError, "SenderCheck refused (" + sender + ")");
  }
  int Summaries(const std::string& text) {
    return log.writer->CountExact(log::kError, "SenderCheck " + text);
  }

  TestLog log;
  RefusalLog refusals{log.log, {.wholeEntries = 3, .period = 60s, .senders = 3}};
};

TEST_F(Refusals, AFloodGetsItsFirstEntriesThenOneSummaryAMinute) {
  Refuse("uid 1001", 100, 0s);
  Refuse("uid 1002", 2, 10s);
  EXPECT_EQ(Whole("uid 1001"), 3);
  EXPECT_EQ(Whole("uid 1002"), 2) << "each sender has its own allowance";
  refusals.WriteSummaries(kStart + 59s);
  // Three whole entries for uid 1001 and two for uid 1002 make five; the other 97 are only
  // counted.
  EXPECT_EQ(log.writer->Size(), 5) << "no summary before the minute is over";

  refusals.WriteSummaries(kStart + 60s);
  EXPECT_EQ(Summaries("97 more datagrams refused from uid 1001"), 1) << log.writer->All();
  EXPECT_EQ(log.writer->Size(), 6) << "a sender with nothing counted gets no summary\n"
                                   << log.writer->All();

  // The flood goes on: still only counted, and summarised a minute after the last summary.
  Refuse("uid 1001", 50, 90s);
  // The summary at 60s began a new period with the whole entries already used up, so all 50 are
  // counted and fall due at 120s.
  EXPECT_EQ(Whole("uid 1001"), 3);
  refusals.WriteSummaries(kStart + 119s);
  EXPECT_EQ(log.writer->Size(), 6);
  refusals.WriteSummaries(kStart + 120s);
  EXPECT_EQ(Summaries("50 more datagrams refused from uid 1001"), 1) << log.writer->All();
  EXPECT_EQ(log.writer->Size(), 7) << log.writer->All();
}

TEST_F(Refusals, ASenderQuietForAWholeMinuteIsWrittenWholeAgain) {
  Refuse("uid 1001", 5, 0s);
  refusals.WriteSummaries(kStart + 60s);   // "2 more"
  refusals.WriteSummaries(kStart + 120s);  // a minute without refusals: forgotten
  Refuse("uid 1001", 1, 130s);
  // Three whole entries from the first five refusals, and one more after the sender was forgotten
  // at 120s.
  EXPECT_EQ(Whole("uid 1001"), 4) << log.writer->All();

  // A summary due when the next refusal comes is written before it.
  Refuse("uid 1002", 4, 200s);
  // The period begun at 200s ends exactly now, so its summary says 1; this refusal belongs to the
  // next period.
  Refuse("uid 1002", 1, 260s);
  EXPECT_EQ(Summaries("1 more datagrams refused from uid 1002"), 1) << log.writer->All();
}

TEST_F(Refusals, SendersBeyondTheLimitShareOneName) {
  for (const std::string sender : {"uid 1", "uid 2", "uid 3", "uid 4", "127.0.0.9", "uid 5"}) {
    Refuse(sender, 1, 0s);
  }
  Refuse("uid 1", 3, 1s);
  EXPECT_EQ(Whole("uid 1"), 3) << "a known sender keeps its own name";
  // The first three senders fill the map, so these three use up the shared name's whole entries
  // and both refusals of uid 6 are counted.
  EXPECT_EQ(Whole("uid 4") + Whole("127.0.0.9") + Whole("uid 5"), 3);
  Refuse("uid 6", 2, 2s);
  refusals.WriteSummaries(kStart + 60s);
  EXPECT_EQ(Summaries("2 more datagrams refused from other senders"), 1) << log.writer->All();
  // One refusal at 0s and two of the three at 1s were written whole, which leaves one.
  EXPECT_EQ(Summaries("1 more datagrams refused from uid 1"), 1) << log.writer->All();
}

}  // namespace
}  // namespace tellora::plugin::uiserver
