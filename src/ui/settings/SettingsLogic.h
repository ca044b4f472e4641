#pragma once

#include "core/models/Account.h"
#include "core/models/CalendarItem.h"
#include "core/models/GoogleStatus.h"
#include "core/models/HostSettings.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The decisions of the settings panes, apart from their widgets.
namespace SettingsLogic {

// MARK: Calendar

// How the settings name a calendar: "primary" for the primary one, else its id.
QString calendarKey(const CalendarItem &calendar);
// Its title, or its id when it has none.
QString calendarTitle(const CalendarItem &calendar);
// On when the busy list holds the calendar's key or its id.
bool isBusy(const QStringList &busy, const CalendarItem &calendar);
// Drops every entry naming the calendar (by key or id); on appends its key at the end.
QStringList toggledBusy(QStringList busy, const CalendarItem &calendar, bool on);

struct Choice {
    QString key;
    QString title;
    bool operator==(const Choice &) const = default;
};
// The writable calendars, in the service's order.
QList<Choice> bookingChoices(const QList<CalendarItem> &calendars);
// The choice standing for `key`, or -1 when none does.
int choiceIndex(const QList<Choice> &choices, const QString &key);

// "Connected as …", "Connected" or "Not connected".
QString connectionText(bool connected, const std::optional<GoogleStatus> &status);
// The status's lastError, else its error; none when neither is there.
std::optional<QString> connectionError(const std::optional<GoogleStatus> &status);
// The connection row as a whole. While the account in use has not answered,
// nothing of the former one's calendar: a neutral dot, "Loading…" and no
// error. The button runs only while the model can act for the account.
struct ConnectionRow {
    enum class Dot { neutral, connected, notConnected };
    Dot dot = Dot::neutral;
    QString text;
    QString button;
    bool buttonEnabled = false;
    std::optional<QString> error;
    bool operator==(const ConnectionRow &) const = default;
};
ConnectionRow connectionRow(bool accountLoading, bool canAct, bool connected,
                            const std::optional<GoogleStatus> &status);
// The calendar sections need a status with calendars and loaded settings.
bool showsCalendarChoices(const std::optional<GoogleStatus> &status, const std::optional<HostSettings> &draft);

// MARK: Account

// What the account section of the Account pane shows. The sign-in panel only
// while no account is there nor on its way: a sign-in that succeeded offers
// no second one while its account loads, and nothing of a former account
// shows meanwhile.
struct AccountSection {
    bool signIn = false;
    // The account's name ("—" without one) and address; "Loading…" while it has not answered.
    QString name;
    QString email;
    // The booking page is the account's own: its link shows and opens.
    bool pageKnown = false;
    bool operator==(const AccountSection &) const = default;
};
AccountSection accountSection(const std::optional<Account> &account, bool accountLoading);
// The page link read as an address, or the base address when it is none.
QUrl bookingPage(const QString &pageLink, const QUrl &base);
// The base address with the path component "app" appended.
QUrl dashboard(const QUrl &base);
// Why a typed address is not used, naming the one in use; none when it is used.
std::optional<QString> serverCaption(const QString &text, const QUrl &inUse);

// MARK: Notifications

const QList<int> &reminderOptions();
// "5 min before".
QString reminderText(int minutes);

// MARK: Updates

// "2.0 (200)", with "?" for a missing part.
QString versionText(const std::optional<QString> &version, const std::optional<QString> &build);
// "Last checked yesterday", "Last checked 5 minutes ago": relative to `now`, wide units.
QString lastCheckedText(const QDateTime &lastCheck, const QDateTime &now, const QLocale &locale = QLocale());

} // namespace SettingsLogic
