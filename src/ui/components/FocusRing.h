#pragma once

#include <QFocusFrame>
#include <QObject>
#include <QPointer>

class QWidget;

// Shows where keyboard focus is: a ring in the highlight colour around the
// focused control, for buttons and painted controls whose own look shows focus
// faintly or not at all. It appears when focus moves by keyboard (Tab, a
// shortcut, a screen reader's command) or when Tab finds no other stop, and
// goes away when the control loses focus or is clicked. A multi-line text
// field, which has no focus look of its own, wears it whenever it has focus.
class FocusRing : public QObject {
    Q_OBJECT
public:
    // The application's one ring; later calls do nothing.
    static void install();
    // The control that shows the ring now, or nullptr.
    static QWidget *ringed();
    // Whether the ring is on `widget`, showing or hidden along with it.
    static bool isOn(const QWidget *widget);
    // Controls that draw their own clear focus (text fields, lists) get no ring.
    static bool wantsRing(const QWidget *widget);
    // A painted control that shows its own focus, so the ring would be a second one.
    static void drawnByControl(QWidget *widget);
    // Gives `widget` focus as a keyboard command does, so the ring shows on
    // it, when the keyboard can reach it: for a screen reader's action, which
    // is the keyboard's.
    static void focusByKeyboard(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);

    void ring(QWidget *widget);
    void unring();

    class Frame : public QFocusFrame {
    public:
        using QFocusFrame::QFocusFrame;

    protected:
        void paintEvent(QPaintEvent *event) override;
    };

    QPointer<Frame> m_frame;
};
