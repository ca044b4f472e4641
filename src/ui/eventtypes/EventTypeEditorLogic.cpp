/*
 * Holds the editor's widget-free decisions: each function takes plain values and returns what the
 * form should show or store, with no shared state. Slug edits go through Slug::make, a problem
 * comes back as message text that is empty when there is none, and links are judged by
 * DesktopServices before opening.
 */
#include "ui/eventtypes/EventTypeEditorLogic.h"

#include "app/services/DesktopServices.h"
#include "core/logic/Graphemes.h"
#include "core/logic/Slug.h"

#include <QUrl>

#include <algorithm>

namespace {

// Lets normalizeSlug keep a trailing hyphen only when the typed text has at least one letter or
// digit, so a field of bare hyphens keeps none.
bool hasWordCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Unlike QString::trimmed, this strips only spaces and tabs at both ends, so "  Name?\t" gives
// "Name?" and other white space at the ends stays.
QString trimSpacesAndTabs(const QString &text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

namespace EventTypeEditorLogic {

// For a current length of 35, the list gains 35 and sorting puts it between 30 and 45. For 30
// nothing is appended, so no value repeats.
QList<qint64> durationChoices(qint64 current)
{
    QList<qint64> choices = durations;
    if (!choices.contains(current))
        choices.append(current);
    std::sort(choices.begin(), choices.end());
    return choices;
}

SlugEdit normalizeSlug(const QString &previous, const QString &typed)
{
    const QString slug = Slug::make(typed);
    // This is true only when exactly one hyphen was added at the very end of the previous field. A
    // paste or a hyphen typed mid-text falls through and is cleaned whole.
    const bool hyphenKey = typed == previous + QLatin1Char('-');
    // The hyphen is kept only while the letter that follows it still fits.
    if (hyphenKey && hasWordCharacter(typed) && Graphemes::split(slug).size() + 2 <= Slug::maxLength)
        return {slug + QLatin1Char('-'), slug};
    return {slug, slug};
}

QString titleProblem(const QString &title)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("The title can't be empty.");
    return QString();
}

// A type never clashes with itself: entries with the same id are skipped, so keeping its current
// slug passes. An empty list of types never reports a problem.
QString slugProblem(const QString &field, const QString &id, const QList<EventType> &types)
{
    const QString slug = Slug::make(field);
    const bool taken =
        std::any_of(types.cbegin(), types.cend(), [&](const EventType &t) { return t.id != id && t.slug == slug; });
    return taken ? QStringLiteral("Another event type already uses this link.") : QString();
}

std::optional<QString> questionToAdd(const QString &text, qsizetype count)
{
    const QString trimmed = trimSpacesAndTabs(text);
    // Full means the count has already reached maxQuestions, so with 5 questions nothing more is
    // added.
    if (trimmed.isEmpty() || count >= maxQuestions)
        return std::nullopt;
    return trimmed;
}

bool canOpen(const QString &link)
{
    return DesktopServices::isWebAddress(QUrl(link, QUrl::StrictMode));
}

QString detailPlaceholder(MeetingLocation location)
{
    switch (location.value()) {
    case MeetingLocation::in_person:
        return QStringLiteral("Address");
    case MeetingLocation::custom:
        return QStringLiteral("Details (e.g. Zoom link)");
    default:
        return QString();
    }
}

QString locationNote(MeetingLocation location)
{
    switch (location.value()) {
    case MeetingLocation::meet:
        return QStringLiteral("A Google Meet link is created for every booking.");
    case MeetingLocation::phone:
        return QStringLiteral("You'll call the guest. Add a phone question below so they leave a number.");
    default:
        return QString();
    }
}

} // namespace EventTypeEditorLogic
