/*
 * Keeps the app's preferences in a QSettings behind typed getters and setters. Every accessor goes
 * through a table indexed by Key that gives the stored name, the default and the change signal.
 * value() falls back to the default for missing or mistyped entries, and write() stores and
 * signals only when the effective value changes. The settings file and its folder are made
 * owner-only when the object is built.
 */
#include "app/services/StoredSettings.h"

#include "core/BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct Declaration {
    QString name;
    QVariant fallback;
    // Member pointer to the signal that write() emits after storing.
    void (StoredSettings::*changed)();
};

// Each stored setting, once: its key, its default and its change signal.
const Declaration &declaration(StoredSettings::Key key)
{
    // Indexed by int(key), so the rows must stay in the order of Key's values.
    static const Declaration table[] = {
        {QStringLiteral("menuBarShowsNext"), true, &StoredSettings::menuBarShowsNextChanged},
        {QStringLiteral("notifyBookings"), true, &StoredSettings::notifyBookingsChanged},
        {QStringLiteral("notifyReminders"), true, &StoredSettings::notifyRemindersChanged},
        {QStringLiteral("reminderMinutes"), 5, &StoredSettings::reminderMinutesChanged},
        {QStringLiteral("serverURL"), QString::fromUtf8(BuildInfo::defaultServer), &StoredSettings::serverURLChanged},
        {QStringLiteral("signOutPending"), false, &StoredSettings::signOutPendingChanged},
        {QStringLiteral("ownerUnconfirmed"), false, &StoredSettings::ownerUnconfirmedChanged},
    };
    return table[int(key)];
}

} // namespace

StoredSettings::StoredSettings(std::shared_ptr<QSettings> settings, QObject *parent)
    : QObject(parent), m_settings(settings ? std::move(settings) : std::make_shared<QSettings>())
{
    // A null settings pointer gets a default QSettings, whose file is then restricted too.
    restrictPermissions(*m_settings);
}

void StoredSettings::restrictPermissions(const QSettings &settings)
{
    // Only the file-backed formats have a file to restrict.
    if (settings.format() != QSettings::NativeFormat && settings.format() != QSettings::IniFormat)
        return;
    const QFileInfo file(settings.fileName());
    if (file.fileName().isEmpty())
        return;
    const QString folder = file.absolutePath();
    if (!QDir().mkpath(folder))
        return;
    // The folder is set to owner read, write and enter only.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!file.exists()) {
        QFile create(file.absoluteFilePath());
        // Creates an empty file so its permissions can be set before QSettings first writes it; if
        // creation fails, nothing more is done.
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
    }
    QFile::setPermissions(file.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QVariant StoredSettings::value(Key key) const
{
    const Declaration &d = declaration(key);
    // Traced: a stored "abc" for reminderMinutes cannot convert to int, so 5 is returned; a stored
    // "10" converts and gives 10.
    QVariant stored = m_settings->value(d.name);
    // A value of the wrong kind reads as the default.
    if (!stored.isValid() || !stored.convert(d.fallback.metaType()))
        return d.fallback;
    return stored;
}

void StoredSettings::write(Key key, const QVariant &value)
{
    // Compares with the effective value, so writing the default over a missing entry stores
    // nothing and emits nothing.
    if (this->value(key) == value)
        return;
    const Declaration &d = declaration(key);
    m_settings->setValue(d.name, value);
    // Calls the row's signal through its member pointer.
    Q_EMIT(this->*d.changed)();
}

bool StoredSettings::menuBarShowsNext() const { return value(Key::menuBarShowsNext).toBool(); }
bool StoredSettings::notifyBookings() const { return value(Key::notifyBookings).toBool(); }
bool StoredSettings::notifyReminders() const { return value(Key::notifyReminders).toBool(); }
int StoredSettings::reminderMinutes() const { return value(Key::reminderMinutes).toInt(); }
QString StoredSettings::serverURL() const { return value(Key::serverURL).toString(); }

void StoredSettings::setMenuBarShowsNext(bool value) { write(Key::menuBarShowsNext, value); }
void StoredSettings::setNotifyBookings(bool value) { write(Key::notifyBookings, value); }
void StoredSettings::setNotifyReminders(bool value) { write(Key::notifyReminders, value); }
void StoredSettings::setReminderMinutes(int value) { write(Key::reminderMinutes, value); }
void StoredSettings::setServerURL(const QString &value) { write(Key::serverURL, value); }

bool StoredSettings::signOutPending() const { return value(Key::signOutPending).toBool(); }
void StoredSettings::setSignOutPending(bool value)
{
    write(Key::signOutPending, value);
    // On disk at once: a crash must not bring the old sign-in back.
    m_settings->sync();
}

bool StoredSettings::ownerUnconfirmed() const { return value(Key::ownerUnconfirmed).toBool(); }
void StoredSettings::setOwnerUnconfirmed(bool value)
{
    // Returning early here also skips the sync below.
    if (ownerUnconfirmed() == value)
        return;
    write(Key::ownerUnconfirmed, value);
    // On disk at once: a crash before the answer must not make the cache's account the token's.
    m_settings->sync();
}

// Reads an older key directly, outside the table, so it is empty when absent and has no default.
QString StoredSettings::legacyServerURL() const { return m_settings->value(QStringLiteral("publicBaseURL")).toString(); }
