#pragma once

#include <QFocusFrame>
#include <QObject>
#include <QPointer>

class QWidget;

// Shows where keyboard focus is: a ring in the highlight colour around the
// focused control, for buttons and painted controls whose own look shows focus
// faintly or not at all. It appears when focus moves by keyboard (Tab, a
// shortcut) and goes away when the control loses focus or is clicked.
class FocusRing : public QObject {
    Q_OBJECT
public:
    // The application's one ring; later calls do nothing.
    static void install();
    // The control that shows the ring now, or nullptr.
    static QWidget *ringed();
    // Controls that draw their own clear focus (text fields, lists) get no ring.
    static bool wantsRing(const QWidget *widget);
    // A painted control that shows its own focus, so the ring would be a second one.
    static void drawnByControl(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);

    class Frame : public QFocusFrame {
    public:
        using QFocusFrame::QFocusFrame;

    protected:
        void paintEvent(QPaintEvent *event) override;
    };

    QPointer<Frame> m_frame;
};
