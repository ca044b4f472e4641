#pragma once

#include "app/BannerState.h"
#include "app/TokenGate.h"

#include <QObject>
#include <QString>

// Whose account the model works for: whether the host must sign in, and
// whether the account in use is known. After a sign-in, a sign-out or another
// address it is not, until the service answers for the token in use; what
// shows meanwhile may be the former account's, and nothing acts on it.
class AccountInUse : public QObject {
    Q_OBJECT
public:
    explicit AccountInUse(BannerState &banners, QObject *parent = nullptr);

    bool needsSignIn() const { return m_needsSignIn; }
    // Signed in, and the account in use has not answered yet.
    bool loading() const { return !m_ownerKnown && !m_needsSignIn; }
    // The account an action would act for is known.
    bool canAct() const { return m_ownerKnown; }

    void setNeedsSignIn(bool value);
    void setOwnerKnown(bool known);
    // The account the last run kept is taken as the one in use, without a
    // word: the caller tells what changed with the rest of the cache.
    void assume(bool known);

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
    // Tells `loadingChanged` when it moved from `wasLoading`, then `changed`.
    void endChange(bool wasLoading);
    // Clears the service's banner when it is the other server's word.
    void clearOtherServer();

    BannerState &m_banners;
    bool m_needsSignIn = true;
    // Confirmed by its refresh, or taken from the cache at start.
    bool m_ownerKnown = false;
    // Signed out because the address in use is not the token's.
    bool m_awayFromTokenServer = false;
};
