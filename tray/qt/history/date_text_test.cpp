/*
 * Pins the text of a history date across locales, day boundaries and time zones. The parameterized
 * cases feed fixed instants and one fixed present to the three-argument getDateString, and two
 * plain tests check the day-and-month pattern and the texts of five user locales. The last test
 * reads the real clock instead and compares the label with the main window's SystemLocalDay under
 * several zones.
 */
#include "tray/qt/history/date_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include "common/testing/zone_variable.h"
#include "tray/mainwindow/message_list.h"

namespace tellora::tray::qt {
namespace {

// Local wall-clock times, so that the cases hold in any time zone.
qint64 LocalMs(int y, int m, int d, int h, int min) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// Afternoon, so that a case can lie later than the present: 21:05 still counts as today because
// calendar days are compared, not elapsed time.
const QDateTime kNow(QDate(2021, 10, 10), QTime(14, 0));
const qint64 kMidnight = LocalMs(2021, 10, 10, 0, 0);

// The name doubles as the suffix of the test's name, where GoogleTest takes only letters, digits
// and underscores and no duplicates.
struct DateCase {
  const char* name;
  QLocale::Country country;
  qint64 ms;
  QString expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in a failure
// instead of the raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateStringTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateStringTest, FormatsForThePinnedLocaleAndNow) {
  const DateCase& c = GetParam();
  EXPECT_EQ(getDateString(c.ms, QLocale(QLocale::English, c.country), kNow), c.expected);
}

// kMidnight + 1999 is 00:00:01.999, cut to 00:00:01 and shown as 00:00; kMidnight - 999 is
// 23:59:59.001 on 9 October, cut to 23:59:59 and so still the ninth. The case from 2020 shares day
// and month with kNow and fails if the year is left out of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateStringTest,
    ::testing::Values(DateCase{"TodayBritishIsTimeOnly", QLocale::UnitedKingdom,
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
    [](const ::testing::TestParamInfo<DateCase>& test) { return std::string(test.param.name); });

TEST(DayMonthFormat, IsTheLocalesOwnPatternForDayAndMonth) {
  // Both English locales share a language, so a pattern kept by language alone would give the
  // second check the first one's answer.
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::English, QLocale::UnitedKingdom)), "d MMM");
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "MMM d");
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::German, QLocale::Germany)), "d. MMM");
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::Japanese, QLocale::Japan)),
            QString::fromUtf8("M月d日"));
  // Asked again after another locale: the kept pattern is the locale's, not the last one's.
  EXPECT_EQ(dayMonthFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "MMM d");
}

// What a user sees in the history, in the language the session gives the tray.
TEST(DateString, FollowsTheLanguageOfTheUsersLocale) {
  const QDateTime now(QDate(2026, 12, 16), QTime(18, 0));
  const qint64 morning = LocalMs(2026, 12, 16, 10, 39);
  const qint64 lastWeek = LocalMs(2026, 12, 9, 10, 39);
  struct Case {
    const char* locale;
    QString today;
    QString earlier;
  };
  const Case cases[] = {
      {"de_DE", "10:39", "9. Dez."},
      {"en_US", "10:39 AM", "Dec 9"},
      {"en_GB", "10:39", "9 Dec"},
      {"fr_FR", "10:39", QString::fromUtf8("9 déc.")},
      {"ja_JP", "10:39", QString::fromUtf8("12月9日")},
  };
  for (const Case& c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(getDateString(morning, locale, now), c.today) << c.locale;
    EXPECT_EQ(getDateString(lastWeek, locale, now), c.earlier) << c.locale;
  }
}

// A row is labelled with its time of day exactly when the history puts it under "Today":
// both read the same local time, also when the session's TZ names another zone than the
// system's.
TEST(DateString, TimeOfDayExactlyForTheRowsTheHistoryCallsToday) {
  const QLocale british(QLocale::English, QLocale::UnitedKingdom);
  for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles", "UTC0", "Asia/Kolkata"}) {
    tellora::testing::ZoneVariable tz(zone);
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    // Hour 0 is today and hour 48 is not, whatever the time of the run, so both outcomes are met
    // in each zone.
    for (qint64 hoursAgo = 0; hoursAgo <= 48; ++hoursAgo) {
      const qint64 seconds = nowSeconds - hoursAgo * 3600;
      const bool today =
          mainwindow::SystemLocalDay(seconds) == mainwindow::SystemLocalDay(nowSeconds);
      const QString label = getDateString(seconds * 1000, british, now);
      const QString timeOfDay = british.toString(
          QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().time(), QLocale::ShortFormat);
      // Comparing two booleans checks both directions: a time on an older row fails just as a date
      // on one of today does.
      EXPECT_EQ(label == timeOfDay, today) << zone << ", " << hoursAgo << " hours ago";
    }
  }
}

}  // namespace
}  // namespace tellora::tray::qt
