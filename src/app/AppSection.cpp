/*
 * Maps each section case to its raw text, display title and symbol name, and maps raw text back by
 * scanning the cases in sidebar order. The shortcut is the case's position plus one, and hashing
 * goes through the integer enumerator.
 */
#include "app/AppSection.h"

#include <QHashFunctions>

const QList<AppSection> &AppSection::allCases()
{
    // The list runs in enumerator order, so the sidebar order and the shortcut() digits agree.
    static const QList<AppSection> cases{today, bookings, types, availability, polls, insights};
    return cases;
}

std::optional<AppSection> AppSection::fromRawValue(QStringView raw)
{
    // A linear scan over the six cases, building each raw string to compare.
    for (const AppSection section : allCases()) {
        if (section.rawValue() == raw)
            return section;
    }
    return std::nullopt;
}

QString AppSection::rawValue() const
{
    switch (m_case) {
    case today: return QStringLiteral("today");
    case bookings: return QStringLiteral("bookings");
    case types: return QStringLiteral("types");
    case availability: return QStringLiteral("availability");
    case polls: return QStringLiteral("polls");
    case insights: return QStringLiteral("insights");
    }
    // Reached only when m_case holds a value outside the enumerators; an empty string then.
    return {};
}

QString AppSection::title() const
{
    switch (m_case) {
    case today: return QStringLiteral("Today");
    case bookings: return QStringLiteral("Bookings");
    case types: return QStringLiteral("Event Types");
    case availability: return QStringLiteral("Availability");
    case polls: return QStringLiteral("Polls");
    case insights: return QStringLiteral("Insights");
    }
    return {};
}

QString AppSection::symbol() const
{
    switch (m_case) {
    case today: return QStringLiteral("sun.max");
    case bookings: return QStringLiteral("calendar");
    case types: return QStringLiteral("square.stack.3d.up");
    case availability: return QStringLiteral("clock");
    case polls: return QStringLiteral("chart.bar.doc.horizontal");
    case insights: return QStringLiteral("chart.xyaxis.line");
    }
    return {};
}

int AppSection::shortcut() const
{
    // today is 0, so today gives 1 and insights gives 6.
    return int(m_case) + 1;
}

size_t qHash(AppSection section, size_t seed) noexcept
{
    // Hashes the enumerator's int, so sections that compare equal hash equally.
    return qHash(int(AppSection::Case(section)), seed);
}
