#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// When a view brings itself up to the model. Model changes come in bursts,
// so a view on screen looks once after the burst. A view not on screen yet
// (being built, or its window not shown) looks at once: nothing of it is laid
// out or painted, and its first frame then already holds the change.
class ViewRefresh : public QObject {
public:
    ViewRefresh(QWidget *view, std::function<void()> refresh);

    void schedule();
    bool pending() const { return m_timer.isActive(); }

private:
    QWidget *m_view;
    std::function<void()> m_refresh;
    QTimer m_timer;
};
