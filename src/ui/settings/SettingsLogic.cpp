/*
 * Holds the settings panes' decisions as stateless functions that take plain values and return
 * what a pane shows. They cover naming calendars and editing the busy list, the booking choices,
 * the connection row, the account section, the address captions, and the reminder and version
 * texts. A relative "last checked" line is formatted with ICU.
 */
#include "ui/settings/SettingsLogic.h"

#include "app/ServiceAddresses.h"
#include "core/logic/IcuText.h"

#include <unicode/reldatefmt.h>

#include <cstdlib>

namespace SettingsLogic {

QString calendarKey(const CalendarItem &calendar)
{
    return calendar.primary ? QStringLiteral("primary") : calendar.id;
}

QString calendarTitle(const CalendarItem &calendar)
{
    return calendar.title ? *calendar.title : calendar.id;
}

bool isBusy(const QStringList &busy, const CalendarItem &calendar)
{
    // The id is checked as well, so a list that names the primary calendar by its id instead of
    // "primary" still counts it.
    return busy.contains(calendarKey(calendar)) || busy.contains(calendar.id);
}

QStringList toggledBusy(QStringList busy, const CalendarItem &calendar, bool on)
{
    const QString key = calendarKey(calendar);
    // Both forms are removed first so each calendar has at most one entry: switching on a primary
    // calendar listed as [id] gives ["primary"].
    busy.removeIf([&](const QString &entry) { return entry == key || entry == calendar.id; });
    if (on)
        busy.append(key);
    return busy;
}

QList<Choice> bookingChoices(const QList<CalendarItem> &calendars)
{
    QList<Choice> choices;
    for (const CalendarItem &calendar : calendars) {
        // Only writable calendars can take new bookings; the service's order is kept.
        if (calendar.writable)
            choices.append({calendarKey(calendar), calendarTitle(calendar)});
    }
    return choices;
}

int choiceIndex(const QList<Choice> &choices, const QString &key)
{
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].key == key)
            return int(i);
    }
    return -1;
}

QString connectionText(bool connected, const std::optional<GoogleStatus> &status)
{
    if (!connected)
        return QStringLiteral("Not connected");
    if (status && status->email)
        return QStringLiteral("Connected as ") + *status->email;
    return QStringLiteral("Connected");
}

std::optional<QString> connectionError(const std::optional<GoogleStatus> &status)
{
    if (!status)
        return std::nullopt;
    // lastError wins over error when both are set.
    if (status->lastError)
        return status->lastError;
    return status->error;
}

ConnectionRow connectionRow(bool accountLoading, bool canAct, bool connected,
                            const std::optional<GoogleStatus> &status)
{
    ConnectionRow row;
    row.buttonEnabled = canAct;
    // While the account loads, the dot stays neutral and no error shows, whatever connected and
    // status hold; the button still follows canAct.
    if (accountLoading) {
        row.text = QStringLiteral("Loading\u2026");
        row.button = QStringLiteral("Connect\u2026");
        return row;
    }
    row.dot = connected ? ConnectionRow::Dot::connected : ConnectionRow::Dot::notConnected;
    row.text = connectionText(connected, status);
    row.button = connected ? QStringLiteral("Reconnect\u2026") : QStringLiteral("Connect\u2026");
    row.error = connectionError(status);
    return row;
}

bool showsCalendarChoices(const std::optional<GoogleStatus> &status, const std::optional<HostSettings> &draft)
{
    // An empty calendar list hides the sections just as a missing one does.
    return status && status->calendars && !status->calendars->isEmpty() && draft;
}

AccountSection accountSection(const std::optional<Account> &account, bool accountLoading)
{
    AccountSection section;
    if (accountLoading) {
        section.name = section.email = QStringLiteral("Loading\u2026");
        return section;
    }
    if (!account) {
        section.signIn = true;
        return section;
    }
    section.name = account->name.value_or(QStringLiteral("\u2014"));
    section.email = account->email;
    section.pageKnown = true;
    return section;
}

QUrl bookingPage(const QString &pageLink, const QUrl &base)
{
    // StrictMode rejects malformed text; a relative link or one with no host, such as "/book/x",
    // falls back to base.
    const QUrl url(pageLink, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty())
        return url;
    return base;
}

QUrl dashboard(const QUrl &base)
{
    QUrl url = base;
    QString path = url.path();
    // A base path of "/x" becomes "/x/app"; an empty path or "/" becomes "/app".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("app"));
    return url;
}

std::optional<QString> serverCaption(const QString &text, const QUrl &inUse)
{
    // No caption when ServiceAddresses::baseURL gives back the very URL the text parses to;
    // otherwise the caption names inUse.
    if (ServiceAddresses::baseURL(text) == QUrl(text, QUrl::StrictMode))
        return std::nullopt;
    return QStringLiteral("Only https addresses (or http on this computer) are used. Using %1.")
        .arg(inUse.toString());
}

const QList<int> &reminderOptions()
{
    static const QList<int> options{1, 2, 5, 10, 15};
    return options;
}

QString reminderText(int minutes)
{
    return QStringLiteral("%1 min before").arg(minutes);
}

QString versionText(const std::optional<QString> &version, const std::optional<QString> &build)
{
    const auto part = [](const std::optional<QString> &value) {
        return value && !value->isEmpty() ? *value : QStringLiteral("?");
    };
    return part(version) + QStringLiteral(" (") + part(build) + u')';
}

QString lastCheckedText(const QDateTime &lastCheck, const QDateTime &now, const QLocale &locale)
{
    // Negative when lastCheck lies in the past, which ICU's relative formatter words as "ago".
    const qint64 seconds = now.secsTo(lastCheck);
    const qint64 magnitude = std::llabs(seconds);
    struct Unit {
        qint64 seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit that counts at least one, as a person would say it.
    static constexpr Unit units[] = {
        {365 * 86400, UDAT_REL_UNIT_YEAR}, {30 * 86400, UDAT_REL_UNIT_MONTH}, {7 * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},        {3600, UDAT_REL_UNIT_HOUR},        {60, UDAT_REL_UNIT_MINUTE},
        {1, UDAT_REL_UNIT_SECOND},
    };
    // Seconds is the fallback, which only a magnitude of 0 reaches.
    Unit chosen = units[std::size(units) - 1];
    for (const Unit &unit : units) {
        if (magnitude >= unit.seconds) {
            chosen = unit;
            break;
        }
    }
    // Integer division truncates toward zero before the conversion: 5400 seconds in the past gives
    // -5400 / 3600 = -1, so "1 hour ago", not 1.5 hours.
    const double offset = double(seconds / chosen.seconds);

    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(IcuText::locale(locale), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    if (U_SUCCESS(status))
        formatter.format(offset, chosen.unit, text, status);
    // If ICU fails to make the formatter or to format, the absolute short date and time is shown
    // instead.
    if (U_FAILURE(status))
        return QStringLiteral("Last checked ") + locale.toString(lastCheck, QLocale::ShortFormat);
    return QStringLiteral("Last checked ") + IcuText::fromIcu(text);
}

} // namespace SettingsLogic
