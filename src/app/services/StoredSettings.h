#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The host's stored preferences over QSettings; a stored value wins, the
// default applies while nothing is stored. A write that changes nothing is
// neither stored nor announced. The file is kept 0600 in a 0700 folder.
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

    // A sign-out the keyring refused to complete: the token left there is not
    // used, and its deletion is tried again at the next start.
    bool signOutPending() const;
    void setSignOutPending(bool value);

    // A sign-in or another address has not been answered yet: the account the
    // cache holds is not known to be the token's, at the next start too.
    bool ownerUnconfirmed() const;
    void setOwnerUnconfirmed(bool value);

    // The text under the older key "publicBaseURL", when any.
    QString legacyServerURL() const;

    QSettings &backend() const { return *m_settings; }

    // Makes the settings file owner-only (0600, folder 0700), creating both when
    // missing so that QSettings' later rewrites keep the file's permissions.
    static void restrictPermissions(const QSettings &settings);

Q_SIGNALS:
    void menuBarShowsNextChanged();
    void notifyBookingsChanged();
    void notifyRemindersChanged();
    void reminderMinutesChanged();
    void serverURLChanged();
    void signOutPendingChanged();
    void ownerUnconfirmedChanged();

public:
    enum class Key {
        menuBarShowsNext,
        notifyBookings,
        notifyReminders,
        reminderMinutes,
        serverURL,
        signOutPending,
        ownerUnconfirmed
    };

private:
    QVariant value(Key key) const;
    void write(Key key, const QVariant &value);

    std::shared_ptr<QSettings> m_settings;
};
