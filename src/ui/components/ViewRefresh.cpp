#include "ui/components/ViewRefresh.h"

#include <QWidget>

ViewRefresh::ViewRefresh(QWidget *view, std::function<void()> refresh)
    : QObject(view)
    , m_view(view)
    , m_refresh(std::move(refresh))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_refresh(); });
}

void ViewRefresh::schedule()
{
    if (m_view->isVisible()) {
        m_timer.start();
    } else {
        m_timer.stop();
        m_refresh();
    }
}
