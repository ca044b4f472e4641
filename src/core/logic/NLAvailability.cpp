#include "core/logic/NLAvailability.h"

#include "core/logic/AvailabilityMath.h"
#include "core/logic/IcuText.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

namespace {

const QHash<QString, int> &weekdayByName()
{
    static const QHash<QString, int> table{
        {QStringLiteral("sun"), 1}, {QStringLiteral("mon"), 2}, {QStringLiteral("tue"), 3},
        {QStringLiteral("wed"), 4}, {QStringLiteral("thu"), 5}, {QStringLiteral("fri"), 6},
        {QStringLiteral("sat"), 7},
    };
    return table;
}

const char16_t *const dayNames[] = {u"sun", u"mon", u"tue", u"wed", u"thu", u"fri", u"sat"};

// ICU's own \d and \b (Unicode digits and word boundaries), as the sentence
// syntax is defined in those terms. Compiled once; a pattern is shareable
// between threads, its matchers are not.
std::unique_ptr<icu::RegexPattern> compile(const char16_t *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, status));
    if (U_FAILURE(status))
        compiled.reset();
    return compiled;
}

const icu::RegexPattern *dayRangePattern()
{
    static const std::unique_ptr<icu::RegexPattern> pattern =
        compile(u"\\b(sun|mon|tue|wed|thu|fri|sat)[a-z]*\\s*(?:-|\u2013|to|through|thru)\\s*(sun|mon|tue|wed|thu|fri|sat)");
    return pattern.get();
}

const icu::RegexPattern *timeRangePattern()
{
    static const std::unique_ptr<icu::RegexPattern> pattern =
        compile(u"(\\d{1,2})(?::(\\d\\d))?\\s*(am|pm)?\\s*(?:-|\u2013|to)\\s*(\\d{1,2})(?::(\\d\\d))?\\s*(am|pm)?");
    return pattern.get();
}

const icu::RegexPattern *singleDayPattern(int index)
{
    // Day names are found where a word begins with them ("monthly" counts as mon).
    static const std::unique_ptr<icu::RegexPattern> patterns[7] = {
        compile(u"\\bsun"), compile(u"\\bmon"), compile(u"\\btue"), compile(u"\\bwed"),
        compile(u"\\bthu"), compile(u"\\bfri"), compile(u"\\bsat"),
    };
    return patterns[index].get();
}

// The first match's groups (index 0 is the whole match); group -> none when it did not take part.
struct Match {
    QList<std::optional<QString>> groups;
};

std::optional<Match> firstMatch(const icu::RegexPattern *pattern, const icu::UnicodeString &input)
{
    if (!pattern)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    Match match;
    for (int32_t g = 0; g <= matcher->groupCount(); ++g) {
        if (matcher->start(g, status) < 0 || U_FAILURE(status)) {
            match.groups.append(std::nullopt);
            status = U_ZERO_ERROR;
        } else {
            match.groups.append(IcuText::fromIcu(matcher->group(g, status)));
        }
    }
    return match;
}

bool matches(const icu::RegexPattern *pattern, const icu::UnicodeString &input)
{
    return firstMatch(pattern, input).has_value();
}

// Only ASCII digits read as a number; other scripts' digits give the fallback.
qint64 number(const std::optional<QString> &digits, qint64 fallback)
{
    if (!digits || digits->isEmpty())
        return fallback;
    qint64 value = 0;
    for (QChar c : *digits) {
        if (c < u'0' || c > u'9')
            return fallback;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool is(const std::optional<QString> &suffix, QStringView expected)
{
    return suffix && *suffix == expected;
}

bool isLetter(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC);
}

// The days named by a matched day range: three-letter heads of its letter runs.
QList<int> daysOfRange(const QString &matched)
{
    QList<int> named;
    const QList<uint> codePoints = matched.toUcs4();
    qsizetype i = 0;
    while (i < codePoints.size()) {
        if (!isLetter(codePoints[i])) {
            ++i;
            continue;
        }
        const qsizetype runStart = i;
        while (i < codePoints.size() && isLetter(codePoints[i]))
            ++i;
        const qsizetype headLength = std::min<qsizetype>(3, i - runStart);
        const QString head = QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData() + runStart), headLength);
        const auto found = weekdayByName().constFind(head);
        if (found != weekdayByName().constEnd())
            named.append(found.value());
    }
    if (named.isEmpty())
        return {};
    const int first = named.first();
    const int last = named.last();
    QList<int> days;
    // A range such as fri-mon runs on through the weekend.
    for (int day = first;; day = day % 7 + 1) {
        days.append(day);
        if (day == last)
            break;
    }
    return days;
}

// A day's range with the number of days its clause named: the fewer, the
// more particular.
struct Given {
    TimeRange range;
    qsizetype reach;
};

bool overlap(const TimeRange &a, const TimeRange &b)
{
    return a.start < b.end && b.start < a.end;
}

// "weekdays 9-5, fri 9am-1pm" sets Friday to 9-1: where times overlap, a
// clause that names fewer days replaces what a broader one gave the day, in
// either order. Clauses as broad as each other add up, as do times that
// do not overlap.
void give(QList<Given> &day, const TimeRange &range, qsizetype reach)
{
    for (const Given &g : std::as_const(day)) {
        if (g.reach < reach && overlap(g.range, range))
            return;
    }
    day.removeIf([&](const Given &g) { return g.reach > reach && overlap(g.range, range); });
    // As broad: one range, so a later, narrower clause replaces all of it.
    TimeRange merged = range;
    bool grew = true;
    while (grew) {
        grew = false;
        for (qsizetype i = 0; i < day.size(); ++i) {
            const TimeRange &r = day[i].range;
            if (day[i].reach == reach && r.start <= merged.end && merged.start <= r.end) {
                merged = TimeRange(std::min(merged.start, r.start), std::max(merged.end, r.end));
                day.removeAt(i);
                grew = true;
                break;
            }
        }
    }
    day.append({merged, reach});
}

} // namespace

namespace NLAvailability {

QList<DayAvailability> parse(const QString &text)
{
    const QString lowered = text.toLower();
    const QStringList clauses = lowered.split(QRegularExpression(QStringLiteral("[,;\\n]")), Qt::SkipEmptyParts);

    QMap<int, QList<Given>> table;
    for (const QString &clause : clauses) {
        const icu::UnicodeString input = IcuText::toIcu(clause);

        QList<int> days;
        if (clause.contains(u"weekday"))
            days << 2 << 3 << 4 << 5 << 6;
        if (clause.contains(u"weekend"))
            days << 1 << 7;
        if (clause.contains(u"every day") || clause.contains(u"daily"))
            days << 1 << 2 << 3 << 4 << 5 << 6 << 7;

        if (const std::optional<Match> range = firstMatch(dayRangePattern(), input)) {
            days << daysOfRange(range->groups.value(0).value_or(QString()));
        } else {
            for (int i = 0; i < 7; ++i) {
                if (matches(singleDayPattern(i), input))
                    days << weekdayByName().value(QString::fromUtf16(dayNames[i]));
            }
        }
        if (days.isEmpty())
            continue;

        qint64 start = 540;
        qint64 end = 1020;
        if (clause.contains(u"morning"))
            end = 720;
        if (clause.contains(u"afternoon")) {
            start = 780;
            end = 1020;
        }
        if (clause.contains(u"evening")) {
            start = 1080;
            end = 1260;
        }

        if (const std::optional<Match> time = firstMatch(timeRangePattern(), input)) {
            const QList<std::optional<QString>> &g = time->groups;
            qint64 startHour = number(g.value(1), 9);
            const qint64 startMinutes = number(g.value(2), 0);
            const std::optional<QString> startSuffix = g.value(3);
            qint64 endHour = number(g.value(4), 17);
            const qint64 endMinutes = number(g.value(5), 0);
            const std::optional<QString> endSuffix = g.value(6);

            if (is(startSuffix, u"am") && startHour == 12)
                startHour = 0;
            else if (is(startSuffix, u"pm") && startHour < 12)
                startHour += 12;
            else if (!startSuffix && startHour < 7)
                startHour += 12;

            if (is(endSuffix, u"pm") && endHour < 12)
                endHour += 12;
            else if (is(endSuffix, u"am") && endHour == 12)
                endHour = 24; // midnight that ends the day
            else if (!endSuffix && (endHour < 8 || startHour * 60 + startMinutes >= endHour * 60 + endMinutes))
                endHour += 12;

            start = std::min(startHour * 60 + startMinutes, AvailabilityMath::dayMinutes);
            end = std::min(endHour * 60 + endMinutes, AvailabilityMath::dayMinutes);
        }

        if (start >= end)
            continue;
        QList<int> distinct;
        for (int day : std::as_const(days)) {
            if (!distinct.contains(day))
                distinct.append(day);
        }
        for (int day : std::as_const(distinct))
            give(table[day], TimeRange(start, end), distinct.size());
    }

    QList<DayAvailability> result;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QList<TimeRange> ranges;
        for (const Given &g : it.value())
            ranges.append(g.range);
        result.append(DayAvailability(it.key(), AvailabilityMath::normalize(ranges)));
    }
    return result;
}

} // namespace NLAvailability
