#include "app/TokenGate.h"

#include "app/ServiceAddresses.h"

TokenGate::TokenGate(std::shared_ptr<TokenStore> tokens, StoredSettings &stored, std::function<QUrl()> base,
                     std::function<void()> ownerChanging, std::function<void()> replaced)
    : m_tokens(std::move(tokens)), m_stored(stored), m_base(std::move(base))
{
    if (!m_tokens)
        return;
    // The keyring may run the event loop while it writes: whatever was asked
    // with the former token ends before anything else can run.
    m_tokens->setOnReplace([this, ownerChanging, replaced](bool over) {
        m_replacing = !over;
        const std::function<void()> &tell = over ? replaced : ownerChanging;
        if (tell)
            tell();
    });
}

TokenGate::~TokenGate()
{
    if (m_tokens)
        m_tokens->setOnReplace({});
}

TokenGate::State TokenGate::state() const
{
    // A token the keyring would not delete at sign-out is not the host's any more.
    if (!m_tokens || m_signingOut || m_stored.signOutPending() || !m_tokens->token())
        return State::none;
    const std::optional<QString> server = m_tokens->tokenServer();
    return server && ServiceAddresses::sameService(m_base(), *server) ? State::usable : State::otherServer;
}

std::optional<TokenGate::State> TokenGate::answered()
{
    // Whatever the keyring says now, the sign-out under way ends signed out.
    if (m_signingOut)
        return std::nullopt;
    if (m_stored.signOutPending()) {
        if (m_tokens->signOut())
            m_stored.setSignOutPending(false);
        return State::none;
    }
    if (m_tokens->token() && !m_tokens->tokenServer())
        m_tokens->adoptServer(m_base());
    else
        m_tokens->writeUnwrittenServer();
    return state();
}

bool TokenGate::signOut()
{
    // The keyring's delete may wait in an event loop: what comes meanwhile
    // finds no token.
    m_signingOut = true;
    const bool removed = !m_tokens || m_tokens->signOut();
    m_signingOut = false;
    // A keyring that keeps the token must not sign the host in again at the next start.
    m_stored.setSignOutPending(!removed);
    return removed;
}

void TokenGate::confirmed()
{
    if (m_tokens)
        m_tokens->writeUnwrittenServer();
}

std::function<std::optional<QString>()> TokenGate::provider(const std::shared_ptr<TokenStore> &tokens, const QUrl &base)
{
    // Taken now, not when a request leaves: an answer then belongs to the
    // token it was asked with, even when a sign-in comes in between.
    std::optional<QString> token;
    if (tokens) {
        const std::optional<QString> server = tokens->tokenServer();
        if (server && ServiceAddresses::sameService(base, *server))
            token = tokens->token();
    }
    return [token] { return token; };
}
