#pragma once

#include "core/logic/Insights.h"
#include "core/models/EventType.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

// The texts and series of the insights page, from one computed Insights.
namespace InsightsLogic {

// A count as plain digits, never grouped.
QString countText(qint64 count);
// A rate (0.25 = 25 %) as a whole percentage in the locale's own percent format.
QString percentText(double rate, const QLocale &locale = QLocale());
// The hour axis: "12 AM", "3 AM", ... whatever the locale.
QString hourLabel(int hour);
// Heat-map rows top to bottom: Monday first, Sunday last (1 = Sunday).
QList<int> rowWeekdays();
// "Busiest: Tuesdays around 2 PM"; empty unless both the day and the hour are known.
QString busiestCaption(std::optional<int> day, std::optional<int> hour, const QLocale &locale = QLocale());
// One label per week, every second one empty, the oldest labelled ("Mar 3").
QStringList weekLabels(const QList<Insights::Week> &weeks, const QLocale &locale = QLocale(),
                       const QTimeZone &zone = QTimeZone::systemTimeZone());

struct LegendEntry {
    QString slug;
    QString title;
    QString colorHex;
    qint64 count = 0;
    bool operator==(const LegendEntry &) const = default;
};
// The by-type entries in the computed order; a slug no type has any more reads grey "Meeting".
QList<LegendEntry> legend(const QList<std::pair<QString, qint64>> &byType,
                          const std::function<std::optional<EventType>(const QString &)> &typeOf);

} // namespace InsightsLogic
