#pragma once

#include <QWidget>

class Tween;

// Fades a widget in from the plain window background behind it by lifting a
// cover of that colour off it. The widget itself paints directly, fully live
// and at full opacity, from the first frame: what it shows changes underneath
// as its content does. An opacity effect would look the same but render the
// whole widget into an offscreen buffer on every frame of the fade.
// Each frame shows the fade as it stands when the frame is painted, so the
// first frame after the start already shows some of the widget rather than
// waiting for the animation's first step.
class FadeCover : public QWidget {
    Q_OBJECT
public:
    // Covers `target` and starts lifting the cover; does nothing where no
    // motion is allowed. A cover still over `target` starts again.
    static void fadeIn(QWidget *target);
    // The cover over `target`, while one lies over it.
    static FadeCover *over(const QWidget *target);

    // How much of the target a frame painted now shows, from 0 to 1.
    qreal level() const;
    QWidget *target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FadeCover(QWidget *target);
    void follow();

    QWidget *m_target;
    // Only the beat that asks for each frame; the motion clock decides what it shows.
    Tween *m_tween;
    qint64 m_started;
};
