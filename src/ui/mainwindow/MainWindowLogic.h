#pragma once

#include "app/AppSection.h"
#include "core/models/Account.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// What the main window, its sidebar and its account footer decide, apart from any widget.
namespace MainWindowLogic {

struct Freshness {
    // Sign-in is needed and no account is known: nothing is asked of the service.
    bool signedOut = false;
    // Signed in, and the account in use has not answered yet.
    bool accountLoading = false;
    bool offline = false;
    bool saving = false;
    std::optional<QDateTime> lastRefresh;
};
// "Offline", "Saving…", "Updated <time>", "Loading…" while the account in use
// has not answered, or empty, first rule first. Signed out, a connection lost
// before is no news: nothing is asked of the service.
QString subtitle(const Freshness &state, const QLocale &locale = QLocale(),
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

// Sign-in is needed and no account is known: the signed-out page instead of a section.
bool showsSignedOutPage(bool needsSignIn, bool hasAccount);

// Bookings counts the upcoming bookings, Today today's; every other section 0 (no badge).
int badge(AppSection section, qsizetype upcoming, qsizetype today);

// First characters of the first two space-separated words; "?" without an account or name.
QString initials(const std::optional<Account> &account);

} // namespace MainWindowLogic
