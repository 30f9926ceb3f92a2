#include "tray/qt/history/date_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tellora::tray::qt {
namespace {

// Local wall-clock times, so that the cases hold in any time zone.
qint64 LocalMs(int y, int m, int d, int h, int min) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

const QDateTime kNow(QDate(2021, 10, 10), QTime(14, 0));
const qint64 kMidnight = LocalMs(2021, 10, 10, 0, 0);

struct DateCase {
  const char* name;
  QLocale::Country country;
  qint64 ms;
  QString expected;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateStringTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateStringTest, FormatsForThePinnedLocaleAndNow) {
  const DateCase& c = GetParam();
  EXPECT_EQ(getDateString(c.ms, QLocale(QLocale::English, c.country), kNow), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateStringTest,
    testing::Values(DateCase{"TodayBritishIsTimeOnly", QLocale::UnitedKingdom,
                             LocalMs(2021, 10, 10, 9, 30), QStringLiteral("09:30")},
                    DateCase{"TodayAmericanIsTimeOnly", QLocale::UnitedStates,
                             LocalMs(2021, 10, 10, 21, 5), QStringLiteral("9:05 PM")},
                    DateCase{"YesterdayBritishDayFirst", QLocale::UnitedKingdom,
                             LocalMs(2021, 10, 9, 15, 0), QStringLiteral("9 Oct")},
                    DateCase{"YesterdayAmericanMonthFirst", QLocale::UnitedStates,
                             LocalMs(2021, 10, 9, 15, 0), QStringLiteral("Oct 9")},
                    DateCase{"SameDayOfAnotherYearIsADate", QLocale::UnitedKingdom,
                             LocalMs(2020, 10, 10, 9, 30), QStringLiteral("10 Oct")},
                    DateCase{"MillisecondsAfterMidnightAreDropped", QLocale::UnitedKingdom,
                             kMidnight + 1999, QStringLiteral("00:00")},
                    DateCase{"JustBeforeMidnightIsTheEarlierDay", QLocale::UnitedKingdom,
                             kMidnight - 999, QStringLiteral("9 Oct")}),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

TEST(DayMonthFormat, FollowsTheOrderOfTheLocalesShortDate) {
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::English, QLocale::UnitedKingdom)), "d MMM");
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "MMM d");
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::German, QLocale::Germany)), "d MMM");
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::Japanese, QLocale::Japan)), "MMM d");
}

}  // namespace
}  // namespace tellora::tray::qt
