/*
 * Folds any number of schedule calls into one refresh through a single-shot, zero-interval timer
 * that fires on the next event-loop pass. settle runs every refresh still pending in a window at
 * once.
 */
#include "ui/components/ViewRefresh.h"

#include <QPointer>
#include <QWidget>

ViewRefresh::ViewRefresh(QWidget *view, std::function<void()> refresh)
    : QObject(view)
    , m_refresh(std::move(refresh))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ViewRefresh::run);
}

void ViewRefresh::schedule()
{
    m_timer.start();
}

void ViewRefresh::run()
{
    // Stopping first cancels the queued timeout when settle runs early, so the refresh does not
    // run a second time.
    m_timer.stop();
    m_refresh();
}

void ViewRefresh::settle(QWidget *window)
{
    // A refresh may add or remove widgets, another view among them.
    QList<QPointer<ViewRefresh>> refreshes;
    for (ViewRefresh *refresh : window->findChildren<ViewRefresh *>())
        refreshes.append(refresh);
    for (const QPointer<ViewRefresh> &refresh : std::as_const(refreshes)) {
        if (refresh && refresh->pending())
            refresh->run();
    }
}
