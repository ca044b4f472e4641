#include "app/BannerState.h"

#include <QTimer>

BannerState::BannerState(std::function<std::optional<Banner>()> keptEdit, QObject *parent)
    : QObject(parent), m_keptEdit(std::move(keptEdit))
{
}

std::optional<Banner> BannerState::shown() const
{
    if (m_passing && (m_passing->kind == Banner::Kind::info || m_passing->subject == Banner::Subject::action))
        return m_passing;
    if (std::optional<Banner> kept = m_keptEdit())
        return kept;
    return m_passing;
}

void BannerState::show(const std::optional<Banner> &banner, std::function<void()> retry)
{
    m_retry = std::move(retry);
    m_passing = banner;
    m_actionAccount.reset();
    publish();
}

void BannerState::showFailedAction(const Banner &banner, std::optional<qint64> account, std::function<void()> again)
{
    show(banner, std::move(again));
    m_actionAccount = account;
}

bool BannerState::showsActionOf(std::optional<qint64> account) const
{
    return m_passing && m_passing->subject == Banner::Subject::action && account && m_actionAccount == account;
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
