/*
 * Tracks whether sign-in is needed, which account is known to be in use, and whether the sign-out
 * came from using another address than the token's. The account is mirrored into BannerState, and
 * StoredSettings keeps an "unconfirmed" flag so the next start does not trust a cached account.
 * Changes to needsSignIn and the owner end in endChange, which emits loadingChanged only when
 * loading() moved, then changed.
 */
#include "app/AccountInUse.h"

#include <utility>

AccountInUse::AccountInUse(BannerState &banners, StoredSettings &stored, QObject *parent)
    : QObject(parent), m_banners(banners), m_stored(stored)
{
}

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

void AccountInUse::assume(const std::optional<Owner> &cached)
{
    // Emits nothing; the caller announces the change.
    m_owner = m_stored.ownerUnconfirmed() ? std::nullopt : cached;
    m_banners.setOwnerInUse(m_owner);
}

void AccountInUse::forget()
{
    // The flag is set before the account is cleared and cleared only after it is confirmed, so it
    // is set whenever the account in use may not be the one the service answered for.
    m_stored.setOwnerUnconfirmed(true);
    setOwner(std::nullopt);
}

void AccountInUse::confirm(const Owner &owner)
{
    setOwner(owner);
    m_stored.setOwnerUnconfirmed(false);
}

void AccountInUse::setOwner(const std::optional<Owner> &owner)
{
    m_banners.setOwnerInUse(owner);
    // For the same account, the stored value is refreshed but no signal fires.
    if (m_owner.has_value() == owner.has_value() && (!owner || owner->sameAs(*m_owner))) {
        m_owner = owner;
        return;
    }
    const bool wasLoading = loading();
    const bool couldAct = canAct();
    m_owner = owner;
    if (couldAct != canAct())
        Q_EMIT canActChanged();
    endChange(wasLoading);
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
    // For example, otherServer followed by a missing token gives wasAway true, which clears the
    // other-server banner.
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
    // The banner is matched by its text, so only the other-server banner is cleared.
    if (m_banners.service() && m_banners.service()->message == otherServerText())
        m_banners.showService(std::nullopt);
}
