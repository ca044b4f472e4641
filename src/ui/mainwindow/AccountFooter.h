#pragma once

#include "core/models/Account.h"

#include <QColor>
#include <QWidget>

#include <optional>

class AppModel;
class ElidedLabel;
class QLabel;

// Who is signed in and whether the calendar is live, pinned below the sidebar.
class AccountFooter : public QWidget {
    Q_OBJECT
public:
    explicit AccountFooter(AppModel *model, QWidget *parent = nullptr);

    // What the footer goes by.
    struct State {
        // Sign-in is needed and no account is known: nothing is asked of the service.
        bool signedOut = false;
        bool hasAccount = false;
        // Signed in, and the account in use has not answered yet: what the
        // snapshot holds may be the former account's.
        bool accountLoading = false;
        bool offline = false;
        bool googleConnected = false;
    };
    // "Loading account…" while the account in use has not answered; else the
    // account's name, else its e-mail address, else "Not signed in".
    static QString nameLine(const std::optional<Account> &account, bool accountLoading);
    // The initials of the avatar: none known while the account in use has not answered.
    static QString initials(const std::optional<Account> &account, bool accountLoading);
    struct Status {
        QString text;
        QColor color;
        bool operator==(const Status &) const = default;
    };
    // Offline wins over the calendar state. Signed out, being offline says
    // nothing; while the account loads, the former calendar state is not
    // shown, and without an account there is no calendar to speak of (none:
    // an empty line).
    static std::optional<Status> status(const State &state);

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel *m_model;
    QWidget *m_avatar;
    ElidedLabel *m_name;
    QWidget *m_statusDot;
    ElidedLabel *m_status;
    std::optional<Status> m_shownStatus;
};
