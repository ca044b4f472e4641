#pragma once

#include <QGraphicsEffect>

// Draws its widget at an opacity and scaled about the widget's centre, for
// overlays that come and go with a fade and a slight zoom. The widget renders
// once per frame into a pixmap, so it only belongs on a widget while it animates.
class FadeScaleEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    // At progress 0 the widget is invisible and drawn at `smallest` of its size;
    // at 1 it is drawn as it is.
    explicit FadeScaleEffect(qreal smallest, QObject *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_smallest;
    qreal m_progress = 1.0;
};
