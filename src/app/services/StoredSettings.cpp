#include "app/services/StoredSettings.h"

#include "core/BuildInfo.h"

namespace {
const QString kMenuBarShowsNext = QStringLiteral("menuBarShowsNext");
const QString kNotifyBookings = QStringLiteral("notifyBookings");
const QString kNotifyReminders = QStringLiteral("notifyReminders");
const QString kReminderMinutes = QStringLiteral("reminderMinutes");
const QString kServerURL = QStringLiteral("serverURL");
const QString kPublicBaseURL = QStringLiteral("publicBaseURL");
} // namespace

StoredSettings::StoredSettings(std::shared_ptr<QSettings> settings, QObject *parent)
    : QObject(parent), m_settings(settings ? std::move(settings) : std::make_shared<QSettings>())
{
}

bool StoredSettings::menuBarShowsNext() const { return m_settings->value(kMenuBarShowsNext, true).toBool(); }
bool StoredSettings::notifyBookings() const { return m_settings->value(kNotifyBookings, true).toBool(); }
bool StoredSettings::notifyReminders() const { return m_settings->value(kNotifyReminders, true).toBool(); }

int StoredSettings::reminderMinutes() const
{
    bool ok = false;
    const int value = m_settings->value(kReminderMinutes, 5).toInt(&ok);
    return ok ? value : 5;
}

QString StoredSettings::serverURL() const
{
    return m_settings->value(kServerURL, QString::fromUtf8(BuildInfo::defaultServer)).toString();
}

QString StoredSettings::legacyServerURL() const { return m_settings->value(kPublicBaseURL).toString(); }

void StoredSettings::setMenuBarShowsNext(bool value)
{
    m_settings->setValue(kMenuBarShowsNext, value);
    Q_EMIT menuBarShowsNextChanged();
}

void StoredSettings::setNotifyBookings(bool value)
{
    m_settings->setValue(kNotifyBookings, value);
    Q_EMIT notifyBookingsChanged();
}

void StoredSettings::setNotifyReminders(bool value)
{
    m_settings->setValue(kNotifyReminders, value);
    Q_EMIT notifyRemindersChanged();
}

void StoredSettings::setReminderMinutes(int value)
{
    m_settings->setValue(kReminderMinutes, value);
    Q_EMIT reminderMinutesChanged();
}

void StoredSettings::setServerURL(const QString &value)
{
    m_settings->setValue(kServerURL, value);
    Q_EMIT serverURLChanged();
}
