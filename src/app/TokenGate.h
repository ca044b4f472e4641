#pragma once

#include "app/services/StoredSettings.h"
#include "app/services/TokenStore.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The token and the service it belongs to. A token goes only to the address
// it was issued by; a sign-out the keyring did not finish stays a sign-out,
// at the next start too; while the keyring deletes the token, nothing of the
// account may begin.
class TokenGate {
public:
    enum class State { none, otherServer, usable };

    // `base` gives the address in use. While the keyring writes or deletes
    // the token, `replacing()` holds: `ownerChanging` runs before, `replaced` after.
    TokenGate(std::shared_ptr<TokenStore> tokens, StoredSettings &stored, std::function<QUrl()> base,
              std::function<void()> ownerChanging = {}, std::function<void()> replaced = {});
    ~TokenGate();
    TokenGate(const TokenGate &) = delete;
    TokenGate &operator=(const TokenGate &) = delete;

    State state() const;
    // The keyring has been read (or there is none).
    bool ready() const { return !m_tokens || m_tokens->ready(); }
    // The keyring is writing a new token, or deleting it: nothing may start.
    bool replacing() const { return m_replacing; }
    // The keyring answered: a sign-out left pending is finished, and a token
    // kept from before addresses were recorded is given the address in use.
    // None while a sign-out is under way.
    std::optional<State> answered();
    // Deletes the token; false when the keyring keeps it, which then counts
    // as signed out until a deletion goes through.
    bool signOut();
    // The service answered with the token: an address the keyring would not
    // take before is written now.
    void confirmed();

    // For a client on `base`: the token in use now, when it belongs there.
    static std::function<std::optional<QString>()> provider(const std::shared_ptr<TokenStore> &tokens, const QUrl &base);

private:
    std::shared_ptr<TokenStore> m_tokens;
    StoredSettings &m_stored;
    std::function<QUrl()> m_base;
    bool m_signingOut = false;
    bool m_replacing = false;
};
