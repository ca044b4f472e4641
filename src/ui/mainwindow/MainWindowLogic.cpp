/*
 * Works out, apart from any widget, the toolbar subtitle, whether the signed-out page replaces a
 * section, a section's badge count and the account initials, as plain functions of the values
 * passed in.
 */
#include "ui/mainwindow/MainWindowLogic.h"

#include "core/logic/DateText.h"
#include "core/logic/Graphemes.h"

#include <QStringList>

namespace MainWindowLogic {

QString subtitle(const Freshness &state, const QLocale &locale, const QTimeZone &zone)
{
    // The rules run in order, so offline while saving reads "Offline"; signed out, being offline
    // is skipped and the later rules decide.
    if (state.offline && !state.signedOut)
        return QStringLiteral("Offline");
    if (state.saving)
        return QStringLiteral("Saving\u2026");
    if (state.lastRefresh)
        return QStringLiteral("Updated ") + DateText::shortTime(*state.lastRefresh, locale, zone);
    if (state.accountLoading)
        return QStringLiteral("Loading\u2026");
    return QString();
}

bool showsSignedOutPage(bool needsSignIn, bool hasAccount)
{
    return needsSignIn && !hasAccount;
}

int badge(AppSection section, qsizetype upcoming, qsizetype today)
{
    switch (section) {
    case AppSection::bookings:
        return int(upcoming);
    case AppSection::today:
        return int(today);
    default:
        return 0;
    }
}

QString initials(const std::optional<Account> &account)
{
    const QString name = account && account->name ? *account->name : QStringLiteral("?");
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    // At most two words count: "Ada King Byron" gives "AK", no name gives "?".
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // A whole user-perceived character (accents, emoji, surrogate pairs).
        const QList<QStringView> clusters = Graphemes::split(words.at(i));
        if (!clusters.isEmpty())
            result += clusters.first().toString();
    }
    return result;
}

} // namespace MainWindowLogic
