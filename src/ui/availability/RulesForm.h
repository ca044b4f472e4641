#pragma once

#include "core/models/HostSettings.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class QComboBox;
class QLabel;
class QToolButton;

// "Booking rules": the time zone and four steppers. Every click or pick is one
// settings edit; the form keeps nothing but the settings it last showed.
class RulesForm : public QWidget {
    Q_OBJECT
public:
    explicit RulesForm(AppModel *model, QWidget *parent = nullptr);

    // Brings labels, limits and the picked zone up to `s` without counting as an edit.
    void setSettings(const HostSettings &s);

    struct Stepper {
        QLabel *label = nullptr;
        QToolButton *down = nullptr;
        QToolButton *up = nullptr;
        qint64 HostSettings::*field = nullptr;
        qint64 min = 0;
        qint64 max = 0;
        std::function<qint64(const HostSettings &)> stepSize;
        std::function<QString(qint64)> text;
    };

private:
    void addStepper(const QString &name, qint64 HostSettings::*field, qint64 min, qint64 max,
                    std::function<qint64(const HostSettings &)> stepSize, std::function<QString(qint64)> text);
    void stepBy(const Stepper &stepper, int direction);
    // The bound value: the draft's, else the one drawn.
    qint64 value(qint64 HostSettings::*field) const;
    void showZone(const QString &id);

    AppModel *m_model;
    QComboBox *m_zone;
    // A stored zone this computer does not list, shown as an entry of its own at the top.
    QString m_unlisted;
    QList<Stepper> m_steppers;
    std::optional<HostSettings> m_shown;
};
