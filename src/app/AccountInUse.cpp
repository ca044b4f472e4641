#include "app/AccountInUse.h"

#include <utility>

AccountInUse::AccountInUse(BannerState &banners, QObject *parent) : QObject(parent), m_banners(banners) {}

QString AccountInUse::otherServerText()
{
    return tr("Signed in to a different server. Sign in again to use this one.");
}

void AccountInUse::setNeedsSignIn(bool value)
{
    if (m_needsSignIn == value)
        return;
    const bool wasLoading = loading();
    m_needsSignIn = value;
    Q_EMIT needsSignInChanged();
    endChange(wasLoading);
}

void AccountInUse::setOwnerKnown(bool known)
{
    m_banners.setActing(known);
    if (m_ownerKnown == known)
        return;
    const bool wasLoading = loading();
    m_ownerKnown = known;
    Q_EMIT canActChanged();
    endChange(wasLoading);
}

void AccountInUse::assume(bool known)
{
    m_ownerKnown = known;
    m_banners.setActing(known);
}

void AccountInUse::endChange(bool wasLoading)
{
    if (wasLoading != loading())
        Q_EMIT loadingChanged();
    Q_EMIT changed();
}

void AccountInUse::signInRequired(TokenGate::State state)
{
    setNeedsSignIn(true);
    const bool wasAway = std::exchange(m_awayFromTokenServer, state == TokenGate::State::otherServer);
    if (m_awayFromTokenServer)
        m_banners.showService(Banner{otherServerText(), Banner::Kind::error, false, true});
    else if (wasAway)
        clearOtherServer();
}

void AccountInUse::tokenArrived()
{
    m_awayFromTokenServer = false;
    if (!m_needsSignIn)
        return;
    setNeedsSignIn(false);
    if (m_banners.service() && m_banners.service()->signIn)
        m_banners.showService(std::nullopt);
}

void AccountInUse::backOnTokenServer()
{
    if (!std::exchange(m_awayFromTokenServer, false))
        return;
    setNeedsSignIn(false);
    clearOtherServer();
}

void AccountInUse::clearOtherServer()
{
    if (m_banners.service() && m_banners.service()->message == otherServerText())
        m_banners.showService(std::nullopt);
}
