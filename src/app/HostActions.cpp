/*
 * Runs the host's writes to the service (booking cancels and no-shows, poll creation and deletion,
 * the calendar connection) through one coroutine, perform. Each public action builds a Deed, an
 * Operation on the client, a confirmation and three texts, and hands them to perform. perform
 * records the action in m_underWay for the account in use and runs the operation while the work
 * scope stays current. On success it tells the banners and waits for the snapshot to catch up
 * before confirming; on failure it shows a banner that may carry a Retry.
 */
#include "app/HostActions.h"

#include <algorithm>
#include <utility>

namespace {

// Runs as createPoll's operation. The shared flag is set only when a link came back and was
// copied, so the confirmation, chosen after this task ends, can say so.
QCoro::Task<void> createPollAndCopy(BrindaroAPI client, QString title, QString type,
                                   std::function<void(const QString &)> copy, std::shared_ptr<bool> copied)
{
    const std::optional<QString> url = co_await client.createPoll(std::move(title), std::move(type));
    if (url) {
        copy(*url);
        *copied = true;
    }
}

// With no link nothing opens, but nothing throws either, so perform still counts the action as
// taken.
QCoro::Task<void> openConnectLink(BrindaroAPI client, std::function<void(const QUrl &)> open)
{
    const std::optional<QUrl> url = co_await client.connectLink();
    // The connection ends in the browser; the next refresh shows it.
    if (url)
        open(*url);
}

// Wraps a text chosen when the action starts into the callback perform expects; the text is
// captured by value.
std::function<QString()> fixed(const QString &text)
{
    return [text] { return text; };
}

// "the booking with Ann Lee", or just "the booking" without a name.
QString bookingWith(const Booking &booking)
{
    // A name of only spaces counts as none, so "  " gives "the booking".
    const QString name = booking.name.trimmed();
    return name.isEmpty() ? HostActions::tr("the booking") : HostActions::tr("the booking with %1").arg(name);
}

QString capitalized(QString text)
{
    // Only the first character changes: "the booking with Ann Lee" becomes "The booking with Ann
    // Lee"; an empty text comes back as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// "The poll …" within a sentence.
QString lowered(QString text)
{
    // Turns "The poll “Plans”" into "the poll “Plans”" for use after "Deleting" or "Creating".
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// The booking as the snapshot has it, its upcoming form first; none when it has none.
const Booking *bookingIn(const Snapshot &snapshot, const QString &id)
{
    // upcoming is searched before history, so an id present in both gives the upcoming copy.
    for (const QList<Booking> *list : {&snapshot.upcoming, &snapshot.history}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&id](const Booking &booking) { return booking.id == id; });
        if (found != list->end())
            return &*found;
    }
    return nullptr;
}

QString pollNamed(const QString &title)
{
    // Trims before both the check and the text: "  Plans " gives "The poll “Plans”", and an
    // all-space title gives "The poll".
    return title.trimmed().isEmpty() ? HostActions::tr("The poll")
                                     : HostActions::tr("The poll \u201C%1\u201D").arg(title.trimmed());
}

} // namespace

QCoro::Task<void> HostActions::perform(Deed deed, std::optional<Part> part, Operation operation,
                                       std::function<QString()> confirmation, Texts texts)
{
    // While the account in use is not known, it would go for whoever that turns out to be.
    const std::optional<Owner> owner = m_context.inUse();
    if (!owner)
        co_return;
    // Ties this call to the current work; every step after an await checks work.current() before
    // acting.
    WorkScope::Run work(m_context.work);
    // Ids only grow, so the map keyed by them lists actions in start order for abandon and
    // signOutLosses.
    const quint64 id = m_nextID++;
    const UnderWay action{deed, *owner, texts};
    m_underWay.emplace(id, action);
    told();
    if (part)
        m_context.began(*part);
    // If the work ended while the client was awaited, the operation is never called and failure
    // stays empty.
    const BrindaroAPI client = co_await m_context.client(work.token());
    std::exception_ptr failure;
    if (work.current()) {
        try {
            // Inside the try, so a throw while building the task is caught as well as one while
            // awaiting it.
            QCoro::Task<void> call = operation(client);
            co_await call;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // After the work ended, the entry stays in m_underWay and nothing is said here; abandon is
    // what empties the map and reports each such action as unsure.
    if (!work.current())
        co_return;
    // Erased before any banner exists, so a Retry from that banner does not find this same request
    // still under way.
    m_underWay.erase(id);
    told();
    if (failure) {
        if (part)
            m_context.ended(*part);
        const std::optional<Failure> why = Failure::of(failure);
        // When Failure::of gives none, the action ends silently: no note, no banner.
        if (!why)
            co_return;
        m_context.note(*why);
        // A write is never tried again by itself: the banner says what did not
        // happen, and its Retry does it once, when that may help.
        std::function<void()> again;
        // Only a failure whose passes() is true offers Retry; the lambda keeps copies of the deed,
        // part, operation and confirmation so the same request can be sent again.
        if (why->passes()) {
            again = [this, action, part, operation, confirmation] {
                // The same deed on its way again (from its button, say) is the host's newest word.
                if (!underWay(action.deed.key, action.owner))
                    perform(action.deed, part, operation, confirmation, action.texts);
            };
        }
        say(action, texts.failed, *why, std::move(again));
        co_return;
    }
    // The banners get the deed's key and owner, so a failed banner for the same deed can end,
    // whichever way it got done.
    m_context.banners.actionDone(deed.key, *owner);
    // The confirmation waits for the snapshot to catch up; createPoll's text is also read only
    // now, after its operation set the flag.
    co_await m_context.taken(part);
    // Skipped when the work ended during that wait or when no confirmation was given, as for
    // connectGoogle.
    if (work.current() && confirmation)
        m_context.confirm(confirmation());
}

bool HostActions::underWay(const QString &deed, const Owner &owner) const
{
    return std::any_of(m_underWay.begin(), m_underWay.end(), [&](const auto &entry) {
        // Both the key and the owner must match, so the same deed for another account does not
        // count.
        return entry.second.deed.key == deed && entry.second.owner.sameAs(owner);
    });
}

void HostActions::say(const UnderWay &action, const QString &what, const Failure &failure,
                      std::function<void()> again)
{
    std::function<bool()> done;
    // Deeds with no shown test (createPoll, connectGoogle) give the banner no done check. The
    // check calls the snapshot callback each time, so it sees the state when asked, not at
    // failure.
    if (action.deed.shown)
        done = [snapshot = m_context.snapshot, shown = action.deed.shown] { return shown(snapshot()); };
    const bool signIn = failure.cause == Failure::Cause::signedOut;
    m_context.banners.showFailedAction(
        {action.deed.key, what, failure, signIn, action.owner, std::move(again), std::move(done)});
}

void HostActions::abandon()
{
    Failure unheard;
    // One failure stands for every abandoned action: a troubled cause with a fixed reason.
    unheard.cause = Failure::Cause::troubled;
    unheard.reason = tr("the account or server changed before the service answered.");
    // Asked of the former owner, each may have been done.
    const std::map<quint64, UnderWay> abandoned = std::exchange(m_underWay, {});
    told();
    for (const auto &[id, action] : abandoned)
        say(action, action.texts.unsure, unheard, nullptr);
}

QStringList HostActions::signOutLosses() const
{
    QStringList out;
    // Failed banners come first, then actions still under way in start order.
    for (const QString &what : m_context.banners.failedActions())
        out.append(tr("\u201C%1\u201D will no longer be shown or retried.").arg(what));
    for (const auto &[id, action] : m_underWay) {
        out.append(
            tr("%1 is still waiting for the service, and may or may not be done.").arg(action.texts.doing));
    }
    return out;
}

void HostActions::told()
{
    if (m_context.underWayChanged)
        m_context.underWayChanged();
}

void HostActions::cancel(const Booking &booking)
{
    const QString id = booking.id;
    const QString what = capitalized(bookingWith(booking));
    const Deed deed{QStringLiteral("cancel:") + id, [id](const Snapshot &snapshot) {
                         const Booking *shown = bookingIn(snapshot, id);
                         // Only the status is checked, wherever the booking is listed.
                         return shown && shown->status.value() == BookingStatus::cancelled;
                     }};
    // Example: booking "b1" for Ann Lee gives key "cancel:b1", failed text "The booking with Ann
    // Lee wasn't cancelled" and doing text "Cancelling the booking with Ann Lee".
    perform(deed, Part::bookings,
            [id](const BrindaroAPI &client) { return client.cancel(id); },
            fixed(QStringLiteral("Booking cancelled. ") + booking.name + QStringLiteral(" was notified.")),
            {tr("%1 wasn't cancelled").arg(what), tr("%1 may not have been cancelled").arg(what),
             tr("Cancelling %1").arg(bookingWith(booking))});
}

void HostActions::setNoShow(const Booking &booking, bool value)
{
    const QString id = booking.id;
    const QString booked = bookingWith(booking);
    const QString what = capitalized(booked);
    // Marking and clearing are one deed: the service holds the host's latest choice once either is taken.
    const Deed deed{QStringLiteral("noShow:") + id, [id, value](const Snapshot &snapshot) {
                        const Booking *shown = bookingIn(snapshot, id);
                        // A booking with no no-show value counts as false, so a clear is shown
                        // done for one the service reports without it.
                        return shown && shown->noShow.value_or(false) == value;
                    }};
    perform(deed, Part::bookings,
            [id, value](const BrindaroAPI &client) { return client.setNoShow(id, value); },
            fixed(value ? QStringLiteral("Marked as no-show") : QStringLiteral("No-show cleared")),
            value ? Texts{tr("%1 wasn't marked as a no-show").arg(what),
                          tr("%1 may not have been marked as a no-show").arg(what),
                          tr("Marking %1 as a no-show").arg(booked)}
                  : Texts{tr("The no-show of %1 wasn't cleared").arg(booked),
                          tr("The no-show of %1 may not have been cleared").arg(booked),
                          tr("Clearing the no-show of %1").arg(booked)});
}

void HostActions::deletePoll(const Poll &poll)
{
    const QString id = poll.id;
    const QString what = pollNamed(poll.title);
    const Deed deed{QStringLiteral("deletePoll:") + id, [id](const Snapshot &snapshot) {
                        // Done is read from absence: the deed counts as done once no poll in the
                        // snapshot has this id.
                        return std::none_of(snapshot.polls.begin(), snapshot.polls.end(),
                                            [&id](const Poll &poll) { return poll.id == id; });
                    }};
    perform(deed, Part::polls,
            [id](const BrindaroAPI &client) { return client.deletePoll(id); },
            fixed(QStringLiteral("Poll deleted")),
            {tr("%1 wasn't deleted").arg(what), tr("%1 may not have been deleted").arg(what),
             tr("Deleting %1").arg(lowered(what))});
}

void HostActions::createPoll(const QString &title, const QString &type)
{
    // Shared by the operation and the confirmation; it stays false when the service sends no link
    // or the call throws.
    auto copied = std::make_shared<bool>(false);
    const QString what = pollNamed(title);
    // The key joins title and type with a newline, so the same title with another type is a
    // separate deed; with no shown test the banner cannot tell from the snapshot that it was done.
    perform(
        {QStringLiteral("createPoll:") + title + QLatin1Char('\n') + type, nullptr}, Part::polls,
        [title, type, copy = m_context.copy, copied](const BrindaroAPI &client) {
            return createPollAndCopy(client, title, type, copy, copied);
        },
        [copied] { return *copied ? QStringLiteral("Poll created. Link copied.") : QStringLiteral("Poll created"); },
        {tr("%1 wasn't created").arg(what), tr("%1 may not have been created").arg(what),
         tr("Creating %1").arg(lowered(what))});
}

void HostActions::connectGoogle()
{
    // With no part, nothing is marked as written and taken receives none; the empty confirmation
    // means none shows.
    perform(
        {QStringLiteral("connectGoogle"), nullptr}, std::nullopt,
        [open = m_context.open](const BrindaroAPI &client) { return openConnectLink(client, open); }, {},
        {tr("The calendar connection didn't open"), tr("The calendar connection didn't open"),
         tr("Opening the calendar connection")});
}
