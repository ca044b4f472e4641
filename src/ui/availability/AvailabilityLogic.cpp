/*
 * Turns positions on the week grid into minute ranges, applies the grid's edits to a settings
 * draft, and builds the labels, keys and booking-rule values the editor shows. The pixel and
 * minute conversions share the grid constants: each hour is hourHeight pixels tall, counted from
 * firstMinute. Every range coming from a drag or a length action passes through withinDay. Hours
 * edits copy a weekday's list, change the copy and hand it to AvailabilityMath::set. Focus edits
 * change focusBlocks in place, by id.
 */
#include "ui/availability/AvailabilityLogic.h"

#include "core/logic/DateText.h"
#include "ui/components/StepGrid.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace AvailabilityLogic {

using AvailabilityMath::Edge;

QString modeTitle(Mode mode)
{
    return mode == Mode::hours ? QStringLiteral("Working hours") : QStringLiteral("Focus blocks");
}

double yFor(qint64 minute)
{
    // 9 AM is minute 540, giving (540 - 360) / 60 * 38 = 114 pixels from the column top.
    return double(minute - firstMinute) / 60.0 * hourHeight;
}

qint64 minuteAtY(double y)
{
    // y = 100 gives 100 / 38 * 60 = 157.9, truncated to 157, so minute 517 is passed to snap with
    // gridStep.
    return AvailabilityMath::snap(firstMinute + qint64(std::trunc(y / hourHeight * 60.0)), AvailabilityMath::gridStep);
}

qint64 minuteDelta(double dy)
{
    // Truncation treats both directions alike: dy = -20 gives -31.6, which becomes -31, not -32.
    return qint64(std::trunc(dy / hourHeight * 60.0));
}

TimeRange creatingRange(double startY, double currentY)
{
    const qint64 a = minuteAtY(startY);
    const qint64 b = minuteAtY(currentY);
    // Taking the lower of the two ends lets an upward drag work like a downward one. A click
    // without movement (a == b) still yields a block of minimumLength.
    const qint64 low = std::min(a, b);
    return withinDay(TimeRange(low, std::max(low + minimumLength, std::max(a, b))));
}

TimeRange withinDay(TimeRange range)
{
    const qint64 day = AvailabilityMath::dayMinutes;
    // (1435, 1450) becomes end 1440 and start min(1435, 1425) = 1425, so clamping keeps at least
    // 15 minutes. The start branch below mirrors this: (-10, 5) becomes (0, 15).
    if (range.end > day) {
        range.end = day;
        range.start = std::min(range.start, day - minimumLength);
    }
    if (range.start < 0) {
        range.start = 0;
        range.end = std::max(range.end, minimumLength);
    }
    return range;
}

TimeRange movePreview(const TimeRange &range, double dy)
{
    return withinDay(AvailabilityMath::move(range, minuteDelta(dy)));
}

TimeRange resizePreview(const TimeRange &range, Edge edge, double dy)
{
    // Only the dragged edge moves from its committed value. The other edge and minimumLength go to
    // AvailabilityMath::resize.
    const qint64 from = edge == Edge::start ? range.start : range.end;
    return withinDay(AvailabilityMath::resize(range, edge, from + minuteDelta(dy), minimumLength));
}

TimeRange extended(const TimeRange &range)
{
    // Moves the end by half an hour. withinDay then caps the result at 1440.
    return withinDay(AvailabilityMath::resize(range, Edge::end, range.end + 30, minimumLength));
}

TimeRange shortened(const TimeRange &range)
{
    return withinDay(AvailabilityMath::resize(range, Edge::end, range.end - 30, minimumLength));
}

QList<TimeRange> rangesOf(const HostSettings &settings, qint64 weekday)
{
    // Returns the first entry for the weekday, or an empty list when the day is absent.
    for (const DayAvailability &day : settings.availability) {
        if (day.weekday == weekday)
            return day.ranges;
    }
    return {};
}

QList<FocusBlock> focusOf(const HostSettings &settings, qint64 weekday)
{
    QList<FocusBlock> result;
    for (const FocusBlock &block : settings.focusBlocks) {
        if (block.weekday == weekday)
            result.append(block);
    }
    return result;
}

namespace {

// A name plus how often it came before, so repeats stay apart.
QStringList numbered(const QStringList &names)
{
    QHash<QString, int> seen;
    QStringList keys;
    keys.reserve(names.size());
    // seen[name] starts at zero for a new name and the post-increment counts it, so ["a", "a",
    // "b"] becomes ["a#0", "a#1", "b#0"].
    for (const QString &name : names)
        keys.append(name + QLatin1Char('#') + QString::number(seen[name]++));
    return keys;
}

} // namespace

QStringList rangeKeys(const QList<TimeRange> &ranges)
{
    QStringList names;
    for (const TimeRange &r : ranges)
        names.append(QString::number(r.start) + QLatin1Char('-') + QString::number(r.end));
    return numbered(names);
}

QStringList focusKeys(const QList<FocusBlock> &blocks)
{
    QStringList names;
    for (const FocusBlock &b : blocks)
        names.append(QStringLiteral("focus:") + b.id);
    return numbered(names);
}

qsizetype focusAfterDelete(const QList<TimeRange> &remaining, const TimeRange &gone)
{
    qsizetype after = -1;
    qsizetype before = -1;
    // After the loop, `after` holds the lowest start at or past gone.start, keeping the earliest
    // index on ties (strict <). `before` holds the highest start below it, keeping the latest
    // index on ties (>=). With starts [540, 780], removing 600 picks index 1, and removing 900
    // also picks index 1, through `before`.
    for (qsizetype i = 0; i < remaining.size(); ++i) {
        const TimeRange &r = remaining[i];
        if (r.start >= gone.start) {
            if (after < 0 || r.start < remaining[after].start)
                after = i;
        } else if (before < 0 || r.start >= remaining[before].start) {
            before = i;
        }
    }
    return after >= 0 ? after : before;
}

void add(HostSettings &s, Mode mode, qint64 weekday, const TimeRange &range, const QString &newID)
{
    // A focus block is appended with the label "Focus" and leaves the working hours untouched.
    if (mode == Mode::focus) {
        s.focusBlocks.append(FocusBlock(newID, weekday, range, QStringLiteral("Focus")));
        return;
    }
    QList<TimeRange> ranges = rangesOf(s, weekday);
    ranges.append(range);
    s.availability = AvailabilityMath::set(s.availability, weekday, ranges);
}

void replace(HostSettings &s, qint64 weekday, QList<TimeRange> drawn, qsizetype index, const TimeRange &range)
{
    // `drawn` is a copy, so a bad index returns before anything in the draft changes.
    if (index < 0 || index >= drawn.size())
        return;
    drawn[index] = range;
    s.availability = AvailabilityMath::set(s.availability, weekday, drawn);
}

void remove(HostSettings &s, qint64 weekday, QList<TimeRange> drawn, qsizetype index)
{
    if (index < 0 || index >= drawn.size())
        return;
    drawn.removeAt(index);
    s.availability = AvailabilityMath::set(s.availability, weekday, drawn);
}

void setFocusRange(HostSettings &s, const QString &id, const TimeRange &range)
{
    // Only the first block with the id changes.
    for (FocusBlock &block : s.focusBlocks) {
        if (block.id == id) {
            block.range = range;
            return;
        }
    }
}

void removeFocusBlock(HostSettings &s, const QString &id)
{
    // Unlike setFocusRange, this drops every block with the id.
    s.focusBlocks.removeIf([&](const FocusBlock &block) { return block.id == id; });
}

void applySentence(HostSettings &s, const QList<DayAvailability> &preview)
{
    for (const DayAvailability &day : preview)
        s.availability = AvailabilityMath::set(s.availability, day.weekday, day.ranges);
}

QString rangeText(const TimeRange &range)
{
    return AvailabilityMath::label(range.start) + QChar(0x2013) + AvailabilityMath::label(range.end);
}

QString blockLabel(const TimeRange &range)
{
    // The non-breaking space keeps "9 AM" on one line.
    return rangeText(range).replace(QLatin1Char(' '), QChar(0x00A0));
}

QString tooltip(const TimeRange &range)
{
    return AvailabilityMath::label(range.start) + QStringLiteral(" \u2013 ") + AvailabilityMath::label(range.end);
}

QString previewText(const QList<DayAvailability> &preview, const QLocale &locale)
{
    QStringList days;
    for (const DayAvailability &day : preview) {
        QStringList ranges;
        for (const TimeRange &r : day.ranges)
            ranges.append(rangeText(r));
        days.append(DateText::dayName(int(day.weekday), locale) + QLatin1Char(' ') + ranges.join(QStringLiteral(", ")));
    }
    return QStringLiteral("Will set ") + days.join(QStringLiteral(" \u00b7 "));
}

QString weeklyTotal(const HostSettings &s)
{
    const qsizetype focus = s.focusBlocks.size();
    // Integer division drops leftover minutes, so 2370 minutes reads "39 h". Only a count of
    // exactly one drops the "s", so zero reads "0 focus blocks".
    return QString::number(AvailabilityMath::totalMinutes(s.availability) / 60) + QStringLiteral(" h/week bookable \u00b7 ")
        + QString::number(focus) + QStringLiteral(" focus block") + (focus == 1 ? QString() : QStringLiteral("s"));
}

QString hoursAccessibleName(qint64 weekday, const TimeRange &range, const QLocale &locale)
{
    return DateText::dayName(int(weekday), locale) + QStringLiteral(" available ") + AvailabilityMath::label(range.start)
        + QStringLiteral(" to ") + AvailabilityMath::label(range.end);
}

QString focusAccessibleName(qint64 weekday, const FocusBlock &block, const QLocale &locale)
{
    return DateText::dayName(int(weekday), locale) + QStringLiteral(" focus block ") + block.label + QLatin1Char(' ')
        + AvailabilityMath::label(block.range.start) + QStringLiteral(" to ") + AvailabilityMath::label(block.range.end);
}

QString focusTitle(const FocusBlock &block)
{
    return block.label.isEmpty() ? QStringLiteral("Focus") : block.label;
}

QString fmtNotice(qint64 minutes)
{
    // 45 gives "45 min", 120 gives "2 h", and 90 gives "1 h 30 min".
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + QStringLiteral(" h");
    return QString::number(minutes / 60) + QStringLiteral(" h ") + QString::number(minutes % 60) + QStringLiteral(" min");
}

qint64 noticeStep(qint64 drawn)
{
    // The boundary belongs to the larger step: 119 steps by 15, and 120 steps by 60.
    return drawn < 120 ? 15 : 60;
}

qint64 step(qint64 value, int direction, qint64 stepSize, qint64 min, qint64 max)
{
    // Any negative direction steps down, and zero or positive steps up.
    return StepGrid::next(value, direction < 0 ? -1 : 1, stepSize, min, max);
}

QStringList zoneIDs()
{
    QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    // Qt adds its own fixed offsets ("UTC+01:00"); they name no zone.
    ids.removeIf([](const QByteArray &id) { return id.startsWith("UTC+") || id.startsWith("UTC-"); });
    // unique only removes adjacent repeats, so the sort must run first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList result;
    result.reserve(ids.size());
    for (const QByteArray &id : ids)
        result.append(QString::fromLatin1(id));
    return result;
}

QString zoneTitle(const QString &id)
{
    // "America/New_York" becomes "America/New York".
    return QString(id).replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace AvailabilityLogic
