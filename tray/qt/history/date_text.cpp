#include "tray/qt/history/date_text.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include <memory>
#include <optional>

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

// The order of day and month in the locale's short date, when the locale's own pattern can't
// be had.
QString OrderOfShortDate(const QLocale& locale) {
  const QString pattern = locale.dateFormat(QLocale::ShortFormat);
  const qsizetype day = FieldIndex(pattern, QLatin1Char('d'));
  const qsizetype month = FieldIndex(pattern, QLatin1Char('M'));
  const bool monthFirst = month >= 0 && day >= 0 && month < day;
  return monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM");
}

// ICU's best pattern for the skeleton "dMMM" in the locale, in the letters QLocale formats
// with: the stand-alone month "L" is the month "M" there (quoted text is kept as it is).
std::optional<QString> PatternFromSkeleton(const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale icuLocale(locale.bcp47Name().toStdString().c_str());
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status) || !generator) return std::nullopt;
  const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(u"dMMM"), status);
  if (U_FAILURE(status) || best.isEmpty()) return std::nullopt;
  QString pattern = QString::fromUtf16(best.getBuffer(), best.length());
  bool quoted = false;
  for (QChar& c : pattern) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('L')) c = QLatin1Char('M');
  }
  return pattern;
}

}  // namespace

QString dayMonthFormat(const QLocale& locale) {
  // A pattern generator takes milliseconds to make: keep the last locale's pattern (the
  // history asks for one locale, row after row).
  thread_local QString lastLocale;
  thread_local QString lastPattern;
  const QString name = locale.bcp47Name();
  if (!lastPattern.isEmpty() && name == lastLocale) return lastPattern;
  lastPattern = PatternFromSkeleton(locale).value_or(OrderOfShortDate(locale));
  lastLocale = name;
  return lastPattern;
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
