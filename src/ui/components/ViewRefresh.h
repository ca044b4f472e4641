#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// When a view brings itself up to the model. Model changes come in bursts,
// so the view looks once after the burst. A window about to show first
// brings its pending views up to date (`settle`), so its first frame already
// holds what changed while it was hidden.
class ViewRefresh : public QObject {
    Q_OBJECT
public:
    ViewRefresh(QWidget *view, std::function<void()> refresh);

    void schedule();
    bool pending() const { return m_timer.isActive(); }

    // Runs now every refresh still pending in `window`.
    static void settle(QWidget *window);

private:
    void run();

    std::function<void()> m_refresh;
    QTimer m_timer;
};
