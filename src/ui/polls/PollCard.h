#pragma once

#include "core/models/Poll.h"
#include "ui/components/Card.h"
#include "ui/components/KeyedChildren.h"

#include <QList>

class AppModel;
class ElidedLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VoteBar;

// One poll: title and length, a vote bar per proposed time, who voted, and
// copy, open and delete. `setPoll` updates the shown poll in place.
class PollCard : public Card {
    Q_OBJECT
public:
    PollCard(AppModel *model, const Poll &poll, QWidget *parent = nullptr);

    const Poll &poll() const { return m_poll; }
    void setPoll(const Poll &poll);
    // The poll's public page.
    QString url() const;
    // Delete asks the service: offered only while the model can act for the account in use.
    void setCanDelete(bool can);

    struct OptionRow {
        QDateTime start;
        QWidget *row = nullptr;
        QLabel *date = nullptr;
        VoteBar *bar = nullptr;
        QLabel *count = nullptr;
    };
    QList<OptionRow> optionRows() const;

Q_SIGNALS:
    // The trash button: the page asks before anything is deleted.
    void deleteRequested();

private:
    void updateRows();

    AppModel *m_model;
    Poll m_poll;
    ElidedLabel *m_title;
    QLabel *m_minutes;
    QVBoxLayout *m_options;
    // Kept by start time: a vote changes one row, not the list.
    KeyedChildren<QDateTime, QWidget> m_rows{m_options};
    QLabel *m_voters;
    QPushButton *m_trash;
};
