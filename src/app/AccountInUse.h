#pragma once

#include "app/BannerState.h"
#include "app/TokenGate.h"
#include "app/services/StoredSettings.h"

#include <QObject>
#include <QString>

#include <optional>

// Whose account the model works for: whether the host must sign in, and
// which account is in use. After a sign-in, a sign-out or another address it
// is not known until the service answers for the token in use; what shows
// meanwhile may be the former account's, and nothing acts on it. A start
// before that answer came knows no more than the run that quit.
class AccountInUse : public QObject {
    Q_OBJECT
public:
    using Owner = BannerState::Owner;

    AccountInUse(BannerState &banners, StoredSettings &stored, QObject *parent = nullptr);

    bool needsSignIn() const { return m_needsSignIn; }
    // Signed in, and the account in use has not answered yet.
    bool loading() const { return !m_owner && !m_needsSignIn; }
    // The account an action would act for is known.
    bool canAct() const { return m_owner.has_value(); }
    // The account in use and its server; none while not known.
    const std::optional<Owner> &owner() const { return m_owner; }

    void setNeedsSignIn(bool value);
    // The account the last run kept (`cached`), taken as the one in use
    // without a word unless a sign-in or another address since was never
    // answered: the caller tells what changed with the rest of the cache.
    void assume(const std::optional<Owner> &cached);
    // A sign-in, a sign-out or another address: the account in use is not
    // known, also to the next start, until the service answers.
    void forget();
    // The service answered for the token in use: `owner` is the account in use.
    void confirm(const Owner &owner);

    // The token is missing, or was issued by another address than the one
    // in use, which the service's banner then says.
    void signInRequired(TokenGate::State state);
    // A token came late (a keyring unlocked after the wait): the host is signed in.
    void tokenArrived();
    // The address in use is the token's own again.
    void backOnTokenServer();

    // The text shown while the address in use is not the one the token was issued by.
    static QString otherServerText();

Q_SIGNALS:
    void needsSignInChanged();
    void loadingChanged();
    void canActChanged();
    // After any change above.
    void changed();

private:
    void setOwner(const std::optional<Owner> &owner);
    // Tells `loadingChanged` when it moved from `wasLoading`, then `changed`.
    void endChange(bool wasLoading);
    // Clears the service's banner when it is the other server's word.
    void clearOtherServer();

    BannerState &m_banners;
    StoredSettings &m_stored;
    bool m_needsSignIn = true;
    std::optional<Owner> m_owner;
    // Signed out because the address in use is not the token's.
    bool m_awayFromTokenServer = false;
};
