#include "tray/qt/history/date_text.h"

namespace tellora::tray::qt {
namespace {

constexpr qint64 kSampleSeconds = 1633813200;

// Index of the first unquoted `field` letter of a date pattern, or -1.
qsizetype FieldIndex(const QString& pattern, QChar field) {
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == QLatin1Char('\'')) {
      quoted = !quoted;
    } else if (!quoted && pattern[i] == field) {
      return i;
    }
  }
  return -1;
}

}  // namespace

QString dayMonthFormat(const QLocale& locale) {
  const QString pattern = locale.dateFormat(QLocale::ShortFormat);
  const qsizetype day = FieldIndex(pattern, QLatin1Char('d'));
  const qsizetype month = FieldIndex(pattern, QLatin1Char('M'));
  const bool monthFirst = month >= 0 && day >= 0 && month < day;
  return monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM");
}

QString getDateString(qint64 ms, const QLocale& locale, const QDateTime& now) {
  // Integer division truncates: milliseconds never move a time into the next second.
  const QDateTime when = QDateTime::fromSecsSinceEpoch(ms / 1000).toLocalTime();
  if (when.date() == now.toLocalTime().date()) {
    return locale.toString(when.time(), QLocale::ShortFormat);
  }
  return locale.toString(when.date(), dayMonthFormat(locale));
}

QString getDateString(qint64 ms) {
  return getDateString(ms, QLocale(), QDateTime::currentDateTime());
}

QString sampleDateString(const QLocale& locale) {
  const QDateTime sample = QDateTime::fromSecsSinceEpoch(kSampleSeconds).toLocalTime();
  return locale.toString(sample.date(), dayMonthFormat(locale));
}

}  // namespace tellora::tray::qt
