/*
 * Builds the command palette's table and searches it. latestBookings caps the model's bookings,
 * and callers cache the result. build appends, in order: the section entries, the fixed commands,
 * joining the next meeting if there is one, copying each active type's link, and opening each
 * booking. Every entry gets a fresh id and a callable that checks a QPointer to the model, because
 * it may run after the model is gone. results picks the rows from a table, and subtitle formats a
 * booking's start only for rows being drawn.
 */
#include "ui/palette/PaletteCommands.h"

#include "app/AppModel.h"
#include "core/logic/Countdown.h"
#include "core/logic/DateText.h"
#include "core/logic/Fuzzy.h"
#include "ui/commands/CommandRegistry.h"

#include <QAction>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <atomic>

namespace {

quint64 nextId()
{
    // A counter shared by the whole process and atomic; the first id is 1, so 0 means an id was
    // never assigned.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

PaletteCommand entry(QString title, QString subtitle, const char *symbol, std::function<void()> run)
{
    PaletteCommand command;
    command.id = nextId();
    command.title = std::move(title);
    command.subtitle = std::move(subtitle);
    command.symbol = QString::fromLatin1(symbol);
    command.run = std::move(run);
    return command;
}

// Runs the shared action, so the palette does exactly what its key and menu item do.
std::function<void()> trigger(CommandRegistry *commands, Command command)
{
    // If the action is destroyed after the build, the callable does nothing. A null registry also
    // gives a callable that does nothing.
    QPointer<QAction> action = commands ? commands->action(command) : nullptr;
    return [action] {
        if (action)
            action->trigger();
    };
}

// Adds "app" to the base path, adding a slash first if needed; for example, the path "/api"
// becomes "/api/app".
QUrl dashboardAddress(QUrl base)
{
    QString path = base.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    base.setPath(path + QStringLiteral("app"));
    return base;
}

} // namespace

namespace PaletteCommands {

QList<Booking> latestBookings(const AppModel &model)
{
    QList<Booking> all = model.allBookings();
    // Keeps the first MaxBookings in the model's order; for example, 350 bookings become 200.
    if (all.size() > MaxBookings)
        all.resize(MaxBookings);
    return all;
}

QList<PaletteCommand> build(AppModel *model, CommandRegistry *commands, const QList<Booking> &latest,
                            const QDateTime &now)
{
    // Every callable checks this guard before it touches the model.
    QPointer<AppModel> guard = model;
    const QList<EventType> active = model->activeTypes();
    QList<PaletteCommand> table;
    table.reserve(12 + 1 + active.size() + latest.size());

    for (const AppSection &section : AppSection::allCases()) {
        const Command command = CommandRegistry::sectionCommand(section);
        table.append(entry(QStringLiteral("Go to ") + section.title(), CommandRegistry::shortcutLabel(command), "",
                           trigger(commands, command)));
        // Set after entry(), since entry takes the symbol as a const char* and a section's symbol
        // is a QString.
        table.last().symbol = section.symbol();
    }

    const QUrl base = model->baseURL();
    table.append(entry(QStringLiteral("Quick Share times"), CommandRegistry::globalShareLabel(), "paperplane",
                       trigger(commands, Command::shareTimes)));
    // Unlike the menu item, this stays on the current section; like it, it
    // waits for the account in use to be known.
    table.append(entry(QStringLiteral("New poll"), CommandRegistry::shortcutLabel(Command::newPoll),
                       "plus.square.on.square", [guard] {
                           if (guard && guard->canAct())
                               guard->setShowNewPoll(true);
                       }));
    table.append(entry(QStringLiteral("Refresh"), CommandRegistry::shortcutLabel(Command::refresh), "arrow.clockwise",
                       trigger(commands, Command::refresh)));
    // The address is captured at build time; a change of server address makes the palette rebuild
    // the table.
    table.append(entry(QStringLiteral("Open web dashboard"), base.host(), "safari", [guard, base] {
        if (guard)
            guard->desktop().open(dashboardAddress(base));
    }));
    const QString page = model->pageLink();
    table.append(entry(QStringLiteral("Open my booking page"), page, "person.crop.square", [guard, page] {
        // A link that fails strict parsing opens nothing.
        const QUrl url(page, QUrl::StrictMode);
        if (guard && url.isValid())
            guard->desktop().open(url);
    }));
    table.append(entry(QStringLiteral("Settings"), CommandRegistry::shortcutLabel(Command::settings), "gearshape",
                       trigger(commands, Command::settings)));

    // The entry appears only when the next booking has a meeting link.
    if (const std::optional<Booking> next = model->next(); next && next->meetURL()) {
        table.append(entry(QStringLiteral("Join next meeting"),
                           next->name + QStringLiteral(" \u00B7 ") + Countdown::shortText(next->start, now), "video.fill",
                           [guard, booking = *next] {
                               // The meeting the row names, even when the next one changed since.
                               if (guard)
                                   guard->join(booking);
                           }));
    }

    // The types and the handle are those of the account in use only once it
    // is known: until then no link is offered.
    if (model->canAct()) {
        // Every link is the same address up to the slug: ask the model once, not per type.
        EventType bare;
        const QString linkPrefix = model->link(bare);
        for (const EventType &type : active) {
            const QString link = linkPrefix + type.slug;
            table.append(entry(QStringLiteral("Copy link: ") + type.title, link, "link", [guard, type, link] {
                // What the row showed, or nothing: another account may have come since.
                if (guard && guard->link(type) == link)
                    guard->copyLink(type);
            }));
        }
    }

    // The first type with a slug names it, active or not, as the model's own lookup does.
    QHash<QString, QString> titles;
    for (const EventType &type : model->eventTypes())
        titles.insert(type.slug, titles.value(type.slug, type.title));
    for (const Booking &booking : latest) {
        const auto known = titles.constFind(booking.type);
        // If no type has the booking's slug, the model supplies the title.
        const QString typeTitle = known != titles.constEnd() ? *known : model->typeTitle(booking.type);
        PaletteCommand command = entry(booking.name + QStringLiteral(" \u2014 ") + typeTitle,
                                       QString(), "person", [guard, id = booking.id] {
                                           if (!guard)
                                               return;
                                           guard->setSection(AppSection::bookings);
                                           guard->setSelectedBooking(id);
                                       });
        // The subtitle is left empty; subtitle() formats this start only for shown rows.
        command.start = booking.start;
        table.append(std::move(command));
    }
    return table;
}

QList<PaletteCommand> results(const QList<PaletteCommand> &table, const QString &query)
{
    if (query.isEmpty())
        return table.first(std::min(MaxResults, table.size()));

    struct Scored {
        qint64 score;
        qsizetype index;
    };
    QList<Scored> scored;
    scored.reserve(table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Entries whose title does not match are left out.
        if (const std::optional<qint64> score = Fuzzy::score(query, table[i].title))
            scored.append({*score, i});
    }
    const auto byScore = [](const Scored &a, const Scored &b) {
        return a.score != b.score ? a.score > b.score : a.index < b.index;
    };
    const qsizetype count = std::min(MaxResults, scored.size());
    // Only the leading count entries are sorted; for example, with 150 matches only the best 12
    // are put in order.
    std::partial_sort(scored.begin(), scored.begin() + count, scored.end(), byScore);

    QList<PaletteCommand> shown;
    shown.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        shown.append(table[scored[i].index]);
    return shown;
}

QString subtitle(const PaletteCommand &command, const QLocale &locale, const QTimeZone &zone)
{
    // A valid start marks a booking entry. It is formatted here, in the given locale and time
    // zone.
    if (command.start.isValid())
        return DateText::fromSkeleton(command.start, QStringLiteral("MMMdjmm"), locale, zone);
    return command.subtitle;
}

} // namespace PaletteCommands
