#pragma once

#include "app/Failure.h"
#include "app/WorkScope.h"
#include "app/WriteLog.h"
#include "core/api/BrindaroAPI.h"
#include "core/models/Booking.h"
#include "core/models/Poll.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <map>
#include <optional>

// The host's actions on bookings, polls and the calendar connection. Each
// sends one request. Taken, the snapshot catches up and a confirmation shows;
// not taken, the banner names what did not happen, and its Retry runs the
// same action once more.
class HostActions {
    Q_DECLARE_TR_FUNCTIONS(HostActions)
public:
    using Part = WriteLog::Part;

    // How an action that did not happen is told: "The booking with Ann Lee
    // wasn't cancelled", and, when its answer never came, "… may not have been cancelled".
    struct Texts {
        QString failed;
        QString unsure;
        // While under way: "Cancelling the booking with Ann Lee".
        QString doing;
    };

    // What the actions need of the model around them.
    struct Context {
        WorkScope &work;
        // A client for the token in use, carrying `cancel`, once the keyring has answered.
        std::function<QCoro::Task<BrindaroAPI>(CancelToken cancel)> client;
        // A write of `part` leaves.
        std::function<void(Part part)> began;
        // The service took it (a write of `part`, or none): the snapshot catches up.
        std::function<QCoro::Task<void>(std::optional<Part> part)> taken;
        // It did not: `what` did not happen, and Retry runs `again`.
        std::function<void(std::optional<Part> part, std::exception_ptr error, QString what, std::function<void()> again)>
            failed;
        std::function<void(const QString &confirmation)> confirm;
        std::function<void(const QString &text)> copy;
        std::function<void(const QUrl &url)> open;
        // An action began or ended.
        std::function<void()> underWayChanged;
    };

    explicit HostActions(Context context) : m_context(std::move(context)) {}

    void cancel(const Booking &booking);
    void setNoShow(const Booking &booking, bool value);
    void deletePoll(const Poll &poll);
    // Copies the new poll's link when the service sends one.
    void createPoll(const QString &title, const QString &type);
    // Opens the service's calendar-connection page.
    void connectGoogle();

    // An action whose answer is not waited for: what may not have happened, and why.
    struct Abandoned {
        QString what;
        Failure failure;
    };
    // The work was ended before the service answered (the account or the
    // server changed): how each action under way is to be told. They end without a word of their own.
    QList<Abandoned> abandon();
    // What is under way, oldest first.
    QStringList underWay() const;

private:
    using Operation = std::function<QCoro::Task<void>(const BrindaroAPI &client)>;
    // The confirmation is chosen once the operation has run.
    QCoro::Task<void> perform(std::optional<Part> part, Operation operation, std::function<QString()> confirmation,
                              Texts texts);

    void told();

    Context m_context;
    // By start, oldest first.
    std::map<quint64, Texts> m_underWay;
    quint64 m_nextID = 1;
};
