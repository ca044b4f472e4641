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

// "Offline", "Saving…", "Updated <time>", "Loading…" while the account in use
// has not answered, or empty, first rule first.
QString subtitle(bool offline, bool saving, const std::optional<QDateTime> &lastRefresh, bool accountLoading,
                 const QLocale &locale = QLocale(), const QTimeZone &zone = QTimeZone::systemTimeZone());

// Sign-in is needed and no account is known: the signed-out page instead of a section.
bool showsSignedOutPage(bool needsSignIn, bool hasAccount);

// Bookings counts the upcoming bookings, Today today's; every other section 0 (no badge).
int badge(AppSection section, qsizetype upcoming, qsizetype today);

// First characters of the first two space-separated words; "?" without an account or name.
QString initials(const std::optional<Account> &account);

} // namespace MainWindowLogic
