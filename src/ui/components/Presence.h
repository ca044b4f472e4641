#pragma once

#include <QObject>

class QWidget;
class Tween;

// Shows and hides a widget with a fade; with `slide` its height also grows
// from and shrinks to nothing, so the content around it moves smoothly. The
// widget is hidden only once it has faded out.
class Presence : public QObject {
    Q_OBJECT
public:
    enum class Slide { none, height };

    // Starts with the widget shown or hidden as `shown` says.
    explicit Presence(QWidget *widget, Slide slide = Slide::none, bool shown = false);

    void setShown(bool shown);
    // Shown with new content: fades in again from nothing.
    void enter();
    // Where it is going (the widget may still be fading).
    bool isShown() const { return m_shown; }
    Tween *tween() const { return m_tween; }

private:
    void apply(qreal level);

    QWidget *m_widget;
    Slide m_slide;
    Tween *m_tween;
    bool m_shown = false;
};
