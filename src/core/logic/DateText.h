#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates and times as the locale writes them, without the year, shared by every view.
// Plain times and weekday times come from QLocale's own tables, which need no
// data loaded: the first frame shows them. Skeletons and relative dates come from
// ICU (its pattern generator gives each locale its own order, hour cycle and
// day-period marker), loaded on first use.
namespace DateText {

// The locale's best pattern for an ICU skeleton (e.g. "MMMd", "EEEEjmm"), applied in `zone`.
QString fromSkeleton(const QDateTime &moment, const QString &skeleton, const QLocale &locale = QLocale(),
                     const QTimeZone &zone = QTimeZone::systemTimeZone());

// Time only, in the locale's short time style (9:30 AM, 09:30).
QString shortTime(const QDateTime &moment, const QLocale &locale = QLocale(),
                  const QTimeZone &zone = QTimeZone::systemTimeZone());

// Wide weekday, a space, and the short time (Monday 3:00 PM).
QString weekdayTime(const QDateTime &moment, const QLocale &locale = QLocale(),
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

// Two texts joined by a spaced en dash.
QString range(const QString &from, const QString &to);

// Short start and end times joined by a spaced en dash.
QString timeRange(const QDateTime &start, const QDateTime &end, const QLocale &locale = QLocale(),
                  const QTimeZone &zone = QTimeZone::systemTimeZone());

// The short weekday name of a weekday numbered 1 = Sunday to 7 = Saturday (Qt counts
// from Monday); empty outside that range.
QString dayName(int weekday, const QLocale &locale = QLocale());

// How far `moment` is from `now` in words ("in 2 hours", "yesterday", "3 weeks
// ago"); whole days and weeks are counted between calendar days in `zone`.
QString relative(const QDateTime &moment, const QDateTime &now, const QLocale &locale = QLocale(),
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace DateText
