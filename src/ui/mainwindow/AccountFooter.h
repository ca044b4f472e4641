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

    // The account's name, else "Not signed in".
    static QString nameLine(const std::optional<Account> &account);
    struct Status {
        QString text;
        QColor color;
    };
    // Offline wins over the calendar state.
    static Status status(bool offline, bool googleConnected);

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel *m_model;
    QWidget *m_avatar;
    ElidedLabel *m_name;
    QWidget *m_statusDot;
    ElidedLabel *m_status;
};
