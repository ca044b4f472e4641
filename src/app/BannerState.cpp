/*
 * Keeps the separate banner sources (a passing confirmation, failed host actions, the kept edit
 * supplied by a callback, notices and the service's state) and merges them into one keyed, ordered
 * list on each query. Each mutator changes one source and then calls publish(), which rebuilds the
 * list and the top banner and emits changed() only when they, or the kept edit's banner, differ
 * from what was last told. Action and notice keys carry an id drawn from one counter, so dismiss
 * and takeActionRetry find their item by parsing the key back. Retry is gated on the owner in use
 * matching the action's owner.
 */
#include "app/BannerState.h"

#include <QTimer>

#include <algorithm>

namespace {
const QString ConfirmationKey = QStringLiteral("confirmation");
const QString ServiceKey = QStringLiteral("service");
const QString EditKey = QStringLiteral("edit");
// Followed by an id; actions and notices both draw from m_nextID, so an action and a notice never
// share a number.
const QString ActionPrefix = QStringLiteral("action:");
const QString NoticePrefix = QStringLiteral("notice:");
} // namespace

BannerState::BannerState(std::function<std::optional<Banner>()> keptEdit, QObject *parent)
    : QObject(parent), m_keptEdit(std::move(keptEdit))
{
}

Banner BannerState::bannerOf(const Action &action) const
{
    QString reason = action.failure.reason;
    // Said as it was then would tell of being offline long after it ended.
    if (action.failure.cause == Failure::Cause::unreachable && !m_offline)
        reason = tr("the connection was lost.");
    // Retry is decided at each rebuild from the owner in use, so the same action may offer it in
    // one list and not the next.
    return Banner{action.what + QStringLiteral(": ") + reason, Banner::Kind::error, mayRetry(action),
                  action.signIn, Banner::Subject::action};
}

bool BannerState::mayRetry(const Action &action) const
{
    // Needs a retry callback, a known account in use and the same owner; while m_inUse is unset,
    // no action may retry.
    return action.again && m_inUse && action.owner.sameAs(*m_inUse);
}

QList<BannerState::Entry> BannerState::entries() const
{
    QList<Entry> out;
    if (m_confirmation)
        out.append({ConfirmationKey, *m_confirmation});
    for (const Action &action : m_actions)
        out.append({ActionPrefix + QString::number(action.id), bannerOf(action)});
    // The callback runs on every rebuild; publish() compares its result with the last one told.
    if (std::optional<Banner> kept = m_keptEdit())
        out.append({EditKey, *kept});
    for (const Notice &notice : m_notices)
        out.append({NoticePrefix + QString::number(notice.id), notice.banner});
    if (m_service)
        out.append({ServiceKey, *m_service});
    return out;
}

std::optional<Banner> BannerState::withSignIn(std::optional<Banner> primary) const
{
    // Left as is when there is no banner, when it already asks for sign-in, or when the service's
    // state asks for none.
    if (!primary || primary->signIn || !m_service || !m_service->signIn)
        return primary;
    // One line each: what did not happen, and why nothing can until the host signs in.
    primary->message += QLatin1Char('\n') + m_service->message;
    primary->signIn = true;
    return primary;
}

std::optional<Banner> BannerState::shown() const { return shownOf(entries()); }

std::optional<Banner> BannerState::shownOf(const QList<Entry> &entries) const
{
    if (entries.isEmpty())
        return std::nullopt;
    const Banner &top = entries.first().banner;
    // Only banners whose subject is action or unsavedChanges borrow the sign-in; other subjects
    // show exactly as listed.
    if (top.subject == Banner::Subject::action || top.subject == Banner::Subject::unsavedChanges)
        return withSignIn(top);
    return top;
}

std::optional<QString> BannerState::shownKey() const
{
    const QList<Entry> all = entries();
    return all.isEmpty() ? std::nullopt : std::optional<QString>(all.first().key);
}

std::optional<QString> BannerState::retryKey() const
{
    // A top entry without Retry is skipped, so the retry key can run an entry lower in the list.
    for (const Entry &entry : entries()) {
        if (entry.banner.retry)
            return entry.key;
    }
    return std::nullopt;
}

std::optional<Banner::Subject> BannerState::subjectOf(const QString &key) const
{
    for (const Entry &entry : entries()) {
        if (entry.key == key)
            return entry.banner.subject;
    }
    return std::nullopt;
}

QStringList BannerState::failedActions() const
{
    QStringList out;
    for (const Action &action : m_actions)
        out.append(action.what);
    return out;
}

void BannerState::showService(const std::optional<Banner> &banner)
{
    m_service = banner;
    publish();
}

void BannerState::show(const Banner &banner)
{
    // An info banner replaces the confirmation; any other kind replaces the service's state, so
    // show() never adds an action or a notice.
    if (banner.kind == Banner::Kind::info)
        m_confirmation = banner;
    else
        m_service = banner;
    publish();
}

void BannerState::addNotice(const Banner &banner)
{
    // The same news twice is one notice.
    for (const Notice &notice : m_notices) {
        // The whole banner is compared (message, kind and every flag), so a notice differing in
        // any field is added.
        if (notice.banner == banner)
            return;
    }
    // Appended at the end, so notices list oldest first.
    m_notices.append({m_nextID++, banner});
    publish();
}

void BannerState::showFailedAction(FailedAction failed)
{
    Action action;
    // Assigns only the base part; the id is set below.
    static_cast<FailedAction &>(action) = std::move(failed);
    // The same action failing again is the same news, told as it stands now.
    const auto same = std::find_if(m_actions.begin(), m_actions.end(), [&](const Action &shown) {
        return shown.deed == action.deed && shown.owner.sameAs(action.owner);
    });
    if (same != m_actions.end()) {
        // The replacement keeps the old id, so its key (say "action:3") stays the same while its
        // text and flags change.
        action.id = same->id;
        *same = std::move(action);
    } else {
        action.id = m_nextID++;
        m_actions.append(std::move(action));
    }
    // The newest news: a confirmation shown before is over.
    m_confirmation.reset();
    publish();
}

void BannerState::dismiss(const std::optional<QString> &key)
{
    // With no key named, the top entry's key is used; an empty list leaves nothing to do.
    const std::optional<QString> which = key ? key : shownKey();
    if (!which)
        return;
    if (*which == ConfirmationKey) {
        m_confirmation.reset();
    } else if (*which == ServiceKey) {
        m_service.reset();
    } else if (which->startsWith(ActionPrefix)) {
        // "action:7" gives 7; a suffix that is not a number gives 0, which no action holds, since
        // ids start at 1.
        const quint64 id = which->mid(ActionPrefix.size()).toULongLong();
        m_actions.removeIf([id](const Action &action) { return action.id == id; });
    } else if (which->startsWith(NoticePrefix)) {
        const quint64 id = which->mid(NoticePrefix.size()).toULongLong();
        m_notices.removeIf([id](const Notice &notice) { return notice.id == id; });
    }
    // An edit key matches no branch, so the kept edit stays; publish() still runs but emits only
    // on a change.
    publish();
}

std::function<void()> BannerState::takeActionRetry(const QString &key)
{
    // Only action entries carry a retry callback.
    if (!key.startsWith(ActionPrefix))
        return {};
    const quint64 id = key.mid(ActionPrefix.size()).toULongLong();
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].id != id)
            continue;
        // Not allowed now: the action stays shown and nothing is handed out.
        if (!mayRetry(m_actions[i]))
            return {};
        // Moved out before removeAt destroys the action that holds it.
        std::function<void()> again = std::move(m_actions[i].again);
        m_actions.removeAt(i);
        publish();
        return again;
    }
    return {};
}

void BannerState::setOffline(bool offline)
{
    // No change means no publish.
    if (m_offline == offline)
        return;
    m_offline = offline;
    publish();
}

void BannerState::signedIn()
{
    // Every action, for any owner, stops asking for sign-in.
    for (Action &action : m_actions)
        action.signIn = false;
    // Only a service banner that asked for sign-in ends; other service states stay.
    if (m_service && m_service->signIn)
        m_service.reset();
    publish();
}

void BannerState::actionDone(const QString &deed, const Owner &owner)
{
    // Removes every match; publishes only when at least one went.
    const qsizetype gone = m_actions.removeIf(
        [&](const Action &action) { return action.deed == deed && action.owner.sameAs(owner); });
    if (gone)
        publish();
}

void BannerState::settle()
{
    // Nothing settles while the account in use is unknown.
    if (!m_inUse)
        return;
    const qsizetype gone = m_actions.removeIf(
        [&](const Action &action) { return action.owner.sameAs(*m_inUse) && action.done && action.done(); });
    if (gone)
        publish();
}

void BannerState::setOwnerInUse(const std::optional<Owner> &owner)
{
    m_inUse = owner;
    // A sign-in now would be to the account in use: what another one's did
    // not do stays said until the host lets it go.
    if (owner) {
        for (Action &action : m_actions) {
            if (!action.owner.sameAs(*owner))
                action.signIn = false;
        }
    }
    // Publishes even for an unchanged owner; entries' Retry flags depend on m_inUse, and publish()
    // emits only on a difference.
    publish();
}

void BannerState::clear()
{
    // m_nextID is not reset, so keys from before a sign-out are not reused.
    m_actions.clear();
    m_notices.clear();
    m_confirmation.reset();
    m_service.reset();
    publish();
}

void BannerState::toast(const QString &text, std::chrono::milliseconds duration)
{
    show(Banner{text, Banner::Kind::info, false});
    // The timer is bound to this object and clears the confirmation only if the same text still
    // shows: toast A for 3 s, then toast B at 1 s, and A's timer at 3 s finds B and leaves it.
    QTimer::singleShot(duration, this, [this, text] {
        if (m_confirmation && m_confirmation->message == text) {
            m_confirmation.reset();
            publish();
        }
    });
}

void BannerState::publish()
{
    QList<Entry> all = entries();
    std::optional<Banner> shown = shownOf(all);
    std::optional<Banner> kept = m_keptEdit();
    // The top banner is compared on its own because its borrowed sign-in line does not appear in
    // the entries.
    if (all == m_toldEntries && shown == m_toldShown && kept == m_toldKept)
        return;
    m_toldEntries = std::move(all);
    m_toldShown = std::move(shown);
    m_toldKept = std::move(kept);
    Q_EMIT changed();
}
