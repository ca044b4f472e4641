#pragma once

#include "ui/components/Motion.h"

#include <QObject>
#include <QVariant>

#include <functional>

class QVariantAnimation;
class QWidget;

// One shown value (a number, a colour, a rectangle) that eases toward the
// value it is given. A new target while it moves carries on from where it is;
// without motion (switched off, window hidden) the target is shown at once.
class Tween : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const QVariant &)>;

    // `apply` shows a value on `owner`; it is called with `initial` at once.
    Tween(QWidget *owner, const QVariant &initial, Apply apply, int millis = Motion::springMillis);

    void setTarget(const QVariant &target);
    // Shows `target` at once, stopping a move in progress.
    void jump(const QVariant &target);

    QVariant value() const { return m_value; }
    QVariant target() const { return m_target; }
    bool isRunning() const;
    int duration() const;

Q_SIGNALS:
    // A new value was shown.
    void stepped();
    // The target was reached, by a move or at once.
    void settled();

private:
    void show(const QVariant &value);

    QWidget *m_owner;
    Apply m_apply;
    QVariantAnimation *m_animation;
    QVariant m_value;
    QVariant m_target;
    bool m_configuring = false;
};
