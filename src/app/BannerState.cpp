#include "app/BannerState.h"

#include <QTimer>

BannerState::BannerState(std::function<std::optional<Banner>()> keptEdit, QObject *parent)
    : QObject(parent), m_keptEdit(std::move(keptEdit))
{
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

std::optional<Banner> BannerState::shown() const
{
    if (m_passing && m_passing->kind == Banner::Kind::info)
        return m_passing;
    if (m_action)
        return withSignIn(m_action->banner);
    if (std::optional<Banner> kept = m_keptEdit())
        return withSignIn(std::move(kept));
    return m_passing;
}

void BannerState::show(const std::optional<Banner> &banner)
{
    m_passing = banner;
    publish();
}

void BannerState::dismiss()
{
    if (m_passing && m_passing->kind == Banner::Kind::info)
        m_passing.reset();
    else if (m_action)
        m_action.reset();
    else if (!m_keptEdit())
        m_passing.reset();
    publish();
}

void BannerState::showFailedAction(const Banner &banner, std::optional<qint64> account, std::function<void()> again)
{
    m_action = Action{banner, account, std::move(again)};
    // The newest news: a confirmation shown before is over.
    if (m_passing && m_passing->kind == Banner::Kind::info)
        m_passing.reset();
    publish();
}

std::function<void()> BannerState::takeActionRetry()
{
    if (!m_action)
        return {};
    std::function<void()> again = std::move(m_action->again);
    m_action.reset();
    publish();
    return again;
}

void BannerState::signedIn()
{
    if (m_action)
        m_action->banner.signIn = false;
    if (m_passing && m_passing->signIn)
        m_passing.reset();
    publish();
}

void BannerState::accountShown(std::optional<qint64> account)
{
    if (m_action && (!account || m_action->account != account)) {
        m_action.reset();
        publish();
    }
}

void BannerState::clear()
{
    m_action.reset();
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
    std::optional<Banner> shown = this->shown();
    std::optional<Banner> kept = m_keptEdit();
    if (shown == m_toldShown && kept == m_toldKept)
        return;
    m_toldShown = std::move(shown);
    m_toldKept = std::move(kept);
    Q_EMIT changed();
}
