#pragma once

#include "core/models/EventType.h"

#include <QWidget>

class AppModel;
class QComboBox;
class QLineEdit;
class QPushButton;

// The new-poll form: a title and an event type, handed to the model as they
// stand. Lives inside the main window's sheet; every opening builds a new one.
class NewPollSheet : public QWidget {
    Q_OBJECT
public:
    explicit NewPollSheet(AppModel *model, QWidget *parent = nullptr);

    static constexpr int width = 420;

    QString title() const;
    // The chosen type's slug; empty while there is none.
    QString type() const;
    // "%@ (%lld min)".
    static QString typeRow(const EventType &type);

Q_SIGNALS:
    // Cancel (or Escape): close without a word to the model.
    void cancelled();
    // Create Poll was pressed and the model has the request.
    void created();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTypes();
    void updateCreate();

    AppModel *m_model;
    QLineEdit *m_title;
    QComboBox *m_type;
    QPushButton *m_cancel;
    QPushButton *m_create;
};
