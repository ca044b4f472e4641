#pragma once

#include "core/models/EventType.h"
#include "core/models/MeetingLocation.h"

#include <QList>
#include <QString>

#include <optional>

// The decisions of the event type editor, free of widgets.
namespace EventTypeEditorLogic {

inline const QList<qint64> durations{10, 15, 20, 25, 30, 45, 50, 60, 75, 90, 120};
inline constexpr int maxQuestions = 5;
inline constexpr int bufferMax = 120;
inline constexpr int bufferStep = 5;

// The offered durations plus `current`, ascending, without repeats.
QList<qint64> durationChoices(qint64 current);

// What the slug field shows and what the type stores after an edit.
struct SlugEdit {
    QString field;
    QString slug;
    bool operator==(const SlugEdit &) const = default;
};
// `previous` is the field before the edit, `typed` after it. The stored slug is
// always clean; the field keeps one trailing hyphen only right after a hyphen
// key at the end, so the next word can follow. A paste is cleaned whole.
SlugEdit normalizeSlug(const QString &previous, const QString &typed);

// Why the editor keeps a title or a slug field off the type, or an empty text
// when it may go: a type keeps a name and a link of its own.
// A title of only white space names nothing.
QString titleProblem(const QString &title);
// The slug that the field's text stores (as the field cleans it) must be no
// other type's than `id`'s own.
QString slugProblem(const QString &field, const QString &id, const QList<EventType> &types);

// The question to append (spaces and tabs trimmed), or none when blank or full.
std::optional<QString> questionToAdd(const QString &text, qsizetype count);

// Only absolute http(s) addresses go to the browser.
bool canOpen(const QString &link);

// Empty where the location needs no detail field.
QString detailPlaceholder(MeetingLocation location);
// Empty where the location has no note.
QString locationNote(MeetingLocation location);

} // namespace EventTypeEditorLogic
