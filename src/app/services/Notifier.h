#pragma once

#include "app/services/Clock.h"
#include "app/services/NotificationCenter.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QMap>
#include <QTimer>

#include <memory>
#include <optional>

// Local notifications over org.freedesktop.Notifications. Reminders are kept
// here and posted by a wall-clock timer, since the desktop has no scheduled
// notifications. Without a session bus every call quietly does nothing.
class Notifier : public NotificationCenter {
    Q_OBJECT
public:
    // A notification to post now or at `fireAt`.
    struct Request {
        QString identifier; // "chg-…" or "soon-…"; a repeated one replaces the shown notification
        QString category;   // "BOOKING" or "MEETING"
        QString title;
        QString body;
        QVariantMap data;   // "booking", "meet"
        QDateTime fireAt;   // reminders only

        bool operator==(const Request &) const = default;
    };

    explicit Notifier(QDBusConnection bus = QDBusConnection::sessionBus(), std::shared_ptr<Clock> clock = Clock::system(),
                      QObject *parent = nullptr);

    // Both are true when a notification server answers on the bus; the
    // desktop asks for no permission.
    QCoro::Task<bool> requestAuthorization() override;
    QCoro::Task<bool> authorized() override;

    void announce(const ChangeEvent &event, const QString &typeTitle) override;
    void scheduleReminders(const QList<Booking> &bookings, int minutesBefore,
                           const QHash<QString, QString> &titles) override;
    void removeAllPending() override;

    // Scheduled requests, earliest first.
    QList<Request> pendingRequests() const;
    void removePending(const QStringList &identifiers);

    // "Tue, Mar 5, 2:30 PM" in the current locale and time zone.
    static QString startText(const QDateTime &start);
    // "2:30 PM": the locale's short time.
    static QString startTime(const QDateTime &start);

    // The actions sent with a request: "default" (a click on the body) and its buttons;
    // "JOIN" only for a reminder that carries a meeting link.
    static QStringList actionsFor(const Request &request);

public Q_SLOTS:
    // Recomputes the timer from the wall clock; call after waking from sleep.
    void rearm();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);
    void onActivationToken(uint id, const QString &token);

private:
    void post(const Request &request);
    void send(const Request &request);
    void fireDue();

    QDBusConnection m_bus;
    std::shared_ptr<Clock> m_clock;
    QMap<QString, Request> m_pending; // by identifier
    QTimer m_timer;
    QHash<QString, uint> m_shownIds;  // identifier -> server id
    struct Shown {
        QString identifier;
        QVariantMap data;
    };
    QHash<uint, Shown> m_shown;       // server id -> what we posted
    QHash<uint, QString> m_activationTokens; // server id -> the token of the action on its way
    // Whether the server reads bodies as markup; none until it has said so.
    std::optional<bool> m_bodyMarkup;
    bool m_askedCapabilities = false;
    QList<Request> m_waiting;         // posted before the server said
};
