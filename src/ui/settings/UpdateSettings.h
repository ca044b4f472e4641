#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class Updater;

// The Updates pane: the version, automatic checks, a check on demand and
// when the last one was; without a release feed, the version and where
// updates come from.
class UpdateSettings : public QWidget {
    Q_OBJECT
public:
    // `updater` may be null: nothing to check with.
    explicit UpdateSettings(Updater *updater, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showUpdater();

    QPointer<Updater> m_updater;
    QCheckBox *m_automatic;
    QPushButton *m_check;
    QLabel *m_lastCheck;
};
