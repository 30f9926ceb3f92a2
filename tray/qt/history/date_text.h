// The date text of a history item: the time of day for a message of today, otherwise the
// day of month and abbreviated month name as the locale writes them ("9 Oct", "Oct 9",
// "16. Dez.", "12月16日"). The locale and the present are parameters so that callers and tests
// can pin them.
//
// Thread-safety: pure functions; safe from any thread.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tellora::tray::qt {

// The locale's pattern for the day of month with the abbreviated month (Unicode's skeleton
// "dMMM", through ICU): "d MMM", "MMM d", "d. MMM", "M月d日". Should ICU not know the locale,
// "d MMM" or "MMM d" after the order of day and month in the locale's short date.
QString dayMonthFormat(const QLocale& locale);

// `ms` is truncated to whole seconds before the local calendar day is compared with
// `now`'s: the same day gives the locale's short time, any other day and month.
QString getDateString(qint64 ms, const QLocale& locale, const QDateTime& now);

// The same with the current locale and the current time.
QString getDateString(qint64 ms);

// The day-and-month text of a fixed instant, used only to size the date column.
QString sampleDateString(const QLocale& locale);

}  // namespace tellora::tray::qt
