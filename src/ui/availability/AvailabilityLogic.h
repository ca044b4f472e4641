#pragma once

#include "core/logic/AvailabilityMath.h"
#include "core/models/HostSettings.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// The arithmetic and texts of the availability editor, free of widgets.
namespace AvailabilityLogic {

// What the week grid edits.
enum class Mode { hours, focus };
QString modeTitle(Mode mode);

// Geometry of the week grid, in pixels.
constexpr qint64 firstMinute = 360;
constexpr int hourRows = 16;
constexpr double hourHeight = 38;
constexpr int columnHeight = 608;
constexpr int headerHeight = 28;
constexpr int labelWidth = 48;
constexpr int labelPadding = 4;
constexpr qint64 minimumLength = 15;

// Offset of a minute from the column's top; negative before 6 AM.
double yFor(qint64 minute);
// The quarter hour nearest a position in the column, within 0...1440.
qint64 minuteAtY(double y);
// Whole minutes of a vertical drag, truncated toward zero.
qint64 minuteDelta(double dy);

// The range drawn by a drag on empty space from `startY` to `currentY`.
TimeRange creatingRange(double startY, double currentY);

// Never outside the day: when the minimum length would push an edge past
// 0 or 1440, the other edge gives way.
TimeRange withinDay(TimeRange range);
// A block moved or resized by a drag of `dy` from its committed range.
TimeRange movePreview(const TimeRange &range, double dy);
TimeRange resizePreview(const TimeRange &range, AvailabilityMath::Edge edge, double dy);
// The length actions.
TimeRange extended(const TimeRange &range);
TimeRange shortened(const TimeRange &range);

// The working hours and focus blocks of one weekday, as stored.
QList<TimeRange> rangesOf(const HostSettings &settings, qint64 weekday);
QList<FocusBlock> focusOf(const HostSettings &settings, qint64 weekday);
// Names that tell apart blocks with equal ranges or equal focus ids.
QStringList rangeKeys(const QList<TimeRange> &ranges);
QStringList focusKeys(const QList<FocusBlock> &blocks);

// Where focus goes when the block of `gone` is deleted: the index of the
// first of `remaining` that starts at or after it, else of the last before
// it; -1 when none remains.
qsizetype focusAfterDelete(const QList<TimeRange> &remaining, const TimeRange &gone);

// The grid's edits, each applied to a draft.
void add(HostSettings &s, Mode mode, qint64 weekday, const TimeRange &range, const QString &newID);
// `drawn` is the day's list the index points into; a stale index edits nothing.
void replace(HostSettings &s, qint64 weekday, QList<TimeRange> drawn, qsizetype index, const TimeRange &range);
void remove(HostSettings &s, qint64 weekday, QList<TimeRange> drawn, qsizetype index);
void setFocusRange(HostSettings &s, const QString &id, const TimeRange &range);
void removeFocusBlock(HostSettings &s, const QString &id);
// Replaces each weekday the sentence names; the others stay.
void applySentence(HostSettings &s, const QList<DayAvailability> &preview);

// "Will set Mon 9 AM–5 PM · Fri 9 AM–1 PM, 2 PM–5 PM".
QString previewText(const QList<DayAvailability> &preview, const QLocale &locale = QLocale());
// "39 h/week bookable · 1 focus block".
QString weeklyTotal(const HostSettings &s);
// "9 AM–5 PM".
QString rangeText(const TimeRange &range);
// The same with each time held together, so a narrow block wraps only after the dash.
QString blockLabel(const TimeRange &range);
// "9 AM – 5 PM".
QString tooltip(const TimeRange &range);
// "Tue available 9 AM to 5 PM", "Tue focus block Focus 1 PM to 2 PM".
QString hoursAccessibleName(qint64 weekday, const TimeRange &range, const QLocale &locale = QLocale());
QString focusAccessibleName(qint64 weekday, const FocusBlock &block, const QLocale &locale = QLocale());
QString focusTitle(const FocusBlock &block);

// Booking rules.
QString fmtNotice(qint64 minutes);
// 15 below two hours, else 60, chosen from the value the form shows.
qint64 noticeStep(qint64 drawn);
// One step up (+1) or down (-1), kept within [min, max]; from between two
// steps, to the next one that way.
qint64 step(qint64 value, int direction, qint64 stepSize, qint64 min, qint64 max);
// The zone names the system knows, byte-wise sorted, without bare offsets.
QStringList zoneIDs();
QString zoneTitle(const QString &id);

} // namespace AvailabilityLogic
