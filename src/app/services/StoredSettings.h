#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

// The host's stored preferences over QSettings; a stored value wins, the
// default applies while nothing is stored. Every write emits its signal.
class StoredSettings : public QObject {
    Q_OBJECT
public:
    // Without settings, the application's own QSettings().
    explicit StoredSettings(std::shared_ptr<QSettings> settings = nullptr, QObject *parent = nullptr);

    bool menuBarShowsNext() const;
    bool notifyBookings() const;
    bool notifyReminders() const;
    int reminderMinutes() const;
    QString serverURL() const;

    void setMenuBarShowsNext(bool value);
    void setNotifyBookings(bool value);
    void setNotifyReminders(bool value);
    void setReminderMinutes(int value);
    void setServerURL(const QString &value);

    // The text under the older key "publicBaseURL", when any.
    QString legacyServerURL() const;

    QSettings &backend() const { return *m_settings; }

Q_SIGNALS:
    void menuBarShowsNextChanged();
    void notifyBookingsChanged();
    void notifyRemindersChanged();
    void reminderMinutesChanged();
    void serverURLChanged();

private:
    std::shared_ptr<QSettings> m_settings;
};
