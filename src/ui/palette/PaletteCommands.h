#pragma once

#include "core/models/Booking.h"
#include "ui/palette/PaletteCommand.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

class AppModel;
class CommandRegistry;

// The command palette's table and its search: the section entries, the fixed
// commands, joining the next meeting, copying each active type's link and
// opening each of the latest bookings.
namespace PaletteCommands {

// Bookings beyond this many (latest start first) get no entry.
constexpr qsizetype MaxBookings = 200;
// Rows the palette shows at most.
constexpr qsizetype MaxResults = 12;

// The bookings that get entries, latest start first. Merging and sorting the whole
// history is the costly part of a build, so callers keep this until the snapshot changes.
QList<Booking> latestBookings(const AppModel &model);

// The whole table in order, built from the model as it is at `now`. Section,
// share, refresh and settings entries run the shared commands of `commands`;
// per-item entries act on the type or booking as it was when built.
QList<PaletteCommand> build(AppModel *model, CommandRegistry *commands, const QList<Booking> &latest,
                            const QDateTime &now);

// What the palette lists for `query`: the first entries in table order for an
// empty query, otherwise the matching entries by score, ties in table order.
QList<PaletteCommand> results(const QList<PaletteCommand> &table, const QString &query);

// The text shown at the row's end: a booking's start as a short date and time,
// otherwise the entry's own subtitle.
QString subtitle(const PaletteCommand &command, const QLocale &locale = QLocale(),
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace PaletteCommands
