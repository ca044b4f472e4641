#pragma once

#include <QEasingCurve>
#include <QObject>

#include <functional>

class QWidget;

// The application-wide switch for animations. The desktop's own setting
// turns it off (see AnimationSetting); views ask `allowed` before they move
// anything and set the end value at once otherwise.
namespace Motion {

// A spring of the design becomes an ease-out this long.
constexpr int springMillis = 300;
// How every move eases: quick off the mark, settling gently.
constexpr QEasingCurve::Type easing = QEasingCurve::OutCubic;
// The quick spring that follows a dragged block.
constexpr int quickMillis = 150;

bool enabled();
void setEnabled(bool on);

// Emits `changed` whenever the switch flips.
class Switch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed(bool enabled);
};
Switch *notifier();

// Whether a change shown by `widget` may animate now: the switch is on and
// the widget's window is on screen (the widget itself may be about to show).
bool allowed(const QWidget *widget);

// Milliseconds on the clock that moves are timed by where they read the time
// themselves (Qt's animations keep their own): a steady clock, unless a test
// has put one of its own in place; an empty function puts the steady one back.
qint64 clockMillis();
void setClock(std::function<qint64()> clock);

} // namespace Motion
