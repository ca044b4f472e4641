/*
 * Holds the process-wide animation switch and test clock in function-local statics, made on first
 * use. `setEnabled` signals through the notifier only on a real change. `allowed` combines the
 * switch with the widget's window being visible and not minimised. `clockMillis` reads the chosen
 * clock when one is set, else a steady timer.
 */
#include "ui/components/Motion.h"

#include <QElapsedTimer>
#include <QWidget>

namespace {

bool &state()
{
    // Tests without a desktop may fix it from the start.
    static bool on = qEnvironmentVariable("BRINDARO_ANIMATIONS") != QLatin1String("0");
    return on;
}

std::function<qint64()> &chosenClock()
{
    static std::function<qint64()> chosen;
    return chosen;
}

} // namespace

namespace Motion {

bool enabled()
{
    return state();
}

void setEnabled(bool on)
{
    if (state() == on)
        return;
    state() = on;
    Q_EMIT notifier()->changed(on);
}

Switch *notifier()
{
    // Made once and never deleted, so the notifier lives for the whole process.
    static Switch *instance = new Switch;
    return instance;
}

bool allowed(const QWidget *widget)
{
    if (!enabled() || !widget)
        return false;
    const QWidget *window = widget->window();
    return window->isVisible() && !window->isMinimized();
}

qint64 clockMillis()
{
    if (const auto &clock = chosenClock())
        return clock();
    // The timer starts on its first read, so steady times count from that moment.
    static const QElapsedTimer steady = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return steady.elapsed();
}

void setClock(std::function<qint64()> clock)
{
    chosenClock() = std::move(clock);
}

} // namespace Motion
