#include "app/BannerState.h"

#include <QTimer>

namespace {
const QString PassingKey = QStringLiteral("passing");
const QString EditKey = QStringLiteral("edit");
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
    return Banner{action.what + QStringLiteral(": ") + reason, Banner::Kind::error, bool(action.again), action.signIn,
                  Banner::Subject::action};
}

QList<BannerState::Entry> BannerState::entries() const
{
    QList<Entry> out;
    const bool confirmation = m_passing && m_passing->kind == Banner::Kind::info;
    if (confirmation)
        out.append({PassingKey, *m_passing});
    for (const Action &action : m_actions)
        out.append({ActionPrefix + QString::number(action.id), bannerOf(action)});
    if (std::optional<Banner> kept = m_keptEdit())
        out.append({EditKey, *kept});
    for (const Notice &notice : m_notices)
        out.append({NoticePrefix + QString::number(notice.id), notice.banner});
    if (m_passing && !confirmation)
        out.append({PassingKey, *m_passing});
    return out;
}

std::optional<Banner> BannerState::withSignIn(std::optional<Banner> primary) const
{
    if (!primary || primary->signIn || !m_passing || !m_passing->signIn)
        return primary;
    // One line each: what did not happen, and why nothing can until the host signs in.
    primary->message += QLatin1Char('\n') + m_passing->message;
    primary->signIn = true;
    return primary;
}

std::optional<Banner> BannerState::shown() const { return shownOf(entries()); }

std::optional<Banner> BannerState::shownOf(const QList<Entry> &entries) const
{
    if (entries.isEmpty())
        return std::nullopt;
    const Banner &top = entries.first().banner;
    if (top.subject == Banner::Subject::action || top.subject == Banner::Subject::unsavedChanges)
        return withSignIn(top);
    return top;
}

std::optional<QString> BannerState::shownKey() const
{
    const QList<Entry> all = entries();
    return all.isEmpty() ? std::nullopt : std::optional<QString>(all.first().key);
}

std::optional<Banner::Subject> BannerState::subjectOf(const QString &key) const
{
    for (const Entry &entry : entries()) {
        if (entry.key == key)
            return entry.banner.subject;
    }
    return std::nullopt;
}

void BannerState::show(const std::optional<Banner> &banner)
{
    m_passing = banner;
    publish();
}

void BannerState::addNotice(const Banner &banner)
{
    // The same news twice is one notice.
    for (const Notice &notice : m_notices) {
        if (notice.banner == banner)
            return;
    }
    m_notices.append({m_nextID++, banner});
    publish();
}

void BannerState::showFailedAction(const QString &what, const Failure &failure, bool signIn,
                                   std::optional<qint64> account, std::function<void()> again)
{
    m_actions.append({m_nextID++, what, failure, signIn, account, std::move(again)});
    // The newest news: a confirmation shown before is over.
    if (m_passing && m_passing->kind == Banner::Kind::info)
        m_passing.reset();
    publish();
}

void BannerState::dismiss(const std::optional<QString> &key)
{
    const std::optional<QString> which = key ? key : shownKey();
    if (!which)
        return;
    if (*which == PassingKey) {
        m_passing.reset();
    } else if (which->startsWith(ActionPrefix)) {
        const quint64 id = which->mid(ActionPrefix.size()).toULongLong();
        m_actions.removeIf([id](const Action &action) { return action.id == id; });
    } else if (which->startsWith(NoticePrefix)) {
        const quint64 id = which->mid(NoticePrefix.size()).toULongLong();
        m_notices.removeIf([id](const Notice &notice) { return notice.id == id; });
    }
    publish();
}

std::function<void()> BannerState::takeActionRetry(const QString &key)
{
    if (!key.startsWith(ActionPrefix))
        return {};
    const quint64 id = key.mid(ActionPrefix.size()).toULongLong();
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].id != id)
            continue;
        std::function<void()> again = std::move(m_actions[i].again);
        if (!again)
            return {};
        m_actions.removeAt(i);
        publish();
        return again;
    }
    return {};
}

void BannerState::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    publish();
}

void BannerState::signedIn()
{
    for (Action &action : m_actions)
        action.signIn = false;
    if (m_passing && m_passing->signIn)
        m_passing.reset();
    publish();
}

void BannerState::accountShown(std::optional<qint64> account)
{
    if (m_actions.removeIf([&account](const Action &action) { return !account || action.account != account; }) > 0)
        publish();
}

void BannerState::clear()
{
    m_actions.clear();
    m_notices.clear();
    m_passing.reset();
    publish();
}

void BannerState::toast(const QString &text, std::chrono::milliseconds duration)
{
    show(Banner{text, Banner::Kind::info, false});
    QTimer::singleShot(duration, this, [this, text] {
        if (m_passing && m_passing->message == text)
            show(std::nullopt);
    });
}

void BannerState::publish()
{
    QList<Entry> all = entries();
    std::optional<Banner> shown = shownOf(all);
    std::optional<Banner> kept = m_keptEdit();
    if (all == m_toldEntries && shown == m_toldShown && kept == m_toldKept)
        return;
    m_toldEntries = std::move(all);
    m_toldShown = std::move(shown);
    m_toldKept = std::move(kept);
    Q_EMIT changed();
}
