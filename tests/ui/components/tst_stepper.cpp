// The shared stepper driven as a host drives it: keys, its arrows, the wheel
// and a screen reader's actions, from a value the web stored off the step.
#include "support/TestEnvironment.h"
#include "ui/components/StepGrid.h"
#include "ui/components/Stepper.h"
#include "ui/components/WheelGuard.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStyleOptionSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

class TestStepper : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Owned by the window through its parent, so window.reset() in cleanup() deletes it.
    Stepper *box = nullptr;

    // A buffer of 0 to 120 minutes in steps of 5, as the event type editor makes it.
    void open()
    {
        window = std::make_unique<QWidget>();
        box = new Stepper(window.get());
        box->setRange(0, 120);
        box->setSingleStep(5);
        box->setSuffix(QStringLiteral(" min"));
        // With keyboard tracking off, typed text does not change the value until it is taken,
        // which typedTextIsTakenBeforeStepping relies on.
        box->setKeyboardTracking(false);
        WheelGuard::install(box);
        box->setGeometry(10, 10, 120, 28);
        window->resize(200, 60);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Both the keys and the focused-wheel case need the box to have focus.
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
    }

    QPoint arrow(QStyle::SubControl which) const
    {
        // A style option built like the box's own, with both buttons enabled, so the style places
        // each arrow as it would paint it. The centre of that arrow is where the mouse clicks.
        QStyleOptionSpinBox option;
        option.initFrom(box);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = box->buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = box->hasFrame();
        return box->style()->subControlRect(QStyle::CC_SpinBox, &option, which, box).center();
    }

    void wheel(int delta)
    {
        const QPointF at(box->rect().center());
        // A delta of 120 is one notch of a standard wheel, one step up or down.
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Marked spontaneous and sent through notify(), so it is handled as real input, including
        // by any event filter on the box.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(box, &event);
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }
    void cleanup() { window.reset(); }

    void next_data()
    {
        // The rows call StepGrid::next(value, steps, step, 0, 120). From a value off the step,
        // moving to the nearest step in that direction counts as the first step. From 7, ten up is
        // 10 and then nine more steps of 5, giving 55. From 57, ten down is 55 and then nine more
        // down, giving 10. From 2, ten down stops at the floor, 0.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("steps");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("on the step, up") << qint64(10) << qint64(1) << qint64(5) << qint64(15);
        QTest::newRow("on the step, down") << qint64(10) << qint64(-1) << qint64(5) << qint64(5);
        QTest::newRow("off the step, up") << qint64(7) << qint64(1) << qint64(5) << qint64(10);
        QTest::newRow("off the step, down") << qint64(7) << qint64(-1) << qint64(5) << qint64(5);
        QTest::newRow("off the step, ten up") << qint64(7) << qint64(10) << qint64(5) << qint64(55);
        QTest::newRow("off the step, ten down") << qint64(57) << qint64(-10) << qint64(5) << qint64(10);
        QTest::newRow("off the step, down to the floor") << qint64(3) << qint64(-1) << qint64(5) << qint64(0);
        QTest::newRow("kept within the top") << qint64(118) << qint64(1) << qint64(5) << qint64(120);
        QTest::newRow("kept within the bottom") << qint64(2) << qint64(-10) << qint64(5) << qint64(0);
        // With a step of 1 every value is on the step, so 7 simply goes to 8.
        QTest::newRow("step of 1") << qint64(7) << qint64(1) << qint64(1) << qint64(8);
    }
    void next()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, steps);
        QFETCH(qint64, step);
        QFETCH(qint64, expected);
        QCOMPARE(StepGrid::next(value, steps, step, 0, 120), expected);
    }

    // From 7 (stored by the web), every way of stepping goes to 10 up and 5
    // down, as typing 7 would have given a value on the step; from there on
    // it keeps to the step.
    void everyWayInStepsOntoTheStep_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::newRow("arrow keys") << QStringLiteral("keys") << 10 << 5;
        // Page keys step ten at a time. From 7 up gives 55, as in next(); down gives 5 and then
        // nine more, held at 0.
        QTest::newRow("page keys") << QStringLiteral("page") << 55 << 0;
        QTest::newRow("arrow buttons") << QStringLiteral("buttons") << 10 << 5;
        QTest::newRow("wheel, focused") << QStringLiteral("wheel") << 10 << 5;
        QTest::newRow("screen reader") << QStringLiteral("accessible") << 10 << 5;
    }
    void everyWayInStepsOntoTheStep()
    {
        QFETCH(QString, way);
        QFETCH(int, up);
        QFETCH(int, down);
        open();
        // Each way sends one step in the given direction: an arrow key, a page key, a click on the
        // style's arrow, a wheel notch, or the accessible increase or decrease action.
        const std::function<void(int)> step = [this, way](int direction) {
            if (way == QLatin1String("keys")) {
                QTest::keyClick(box, direction > 0 ? Qt::Key_Up : Qt::Key_Down);
            } else if (way == QLatin1String("page")) {
                QTest::keyClick(box, direction > 0 ? Qt::Key_PageUp : Qt::Key_PageDown);
            } else if (way == QLatin1String("buttons")) {
                QTest::mouseClick(box, Qt::LeftButton, {},
                                  arrow(direction > 0 ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
            } else if (way == QLatin1String("wheel")) {
                wheel(direction > 0 ? 120 : -120);
            } else {
                QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(box)->actionInterface();
                actions->doAction(direction > 0 ? QAccessibleActionInterface::increaseAction()
                                                : QAccessibleActionInterface::decreaseAction());
            }
        };
        QSignalSpy changes(box, &QSpinBox::valueChanged);
        // The stored 7 is set first and the spy cleared, so only the step's own valueChanged
        // counts. There must be exactly one, with no stop at a value in between.
        box->setValue(7);
        changes.clear();
        step(1);
        QCOMPARE(box->value(), up);
        QCOMPARE(changes.count(), 1);
        box->setValue(7);
        changes.clear();
        step(-1);
        QCOMPARE(box->value(), down);
        QCOMPARE(changes.count(), 1);
        // On the step, steps are whole steps.
        box->setValue(10);
        step(1);
        // From 10 a page step is ten steps of 5, giving 60; every other way is one step, giving
        // 15.
        QCOMPARE(box->value(), way == QLatin1String("page") ? 60 : 15);
    }

    // Typed text waiting to be taken is read first, onto the step, and then stepped from.
    void typedTextIsTakenBeforeStepping()
    {
        open();
        box->setValue(7);
        QSignalSpy changes(box, &QSpinBox::valueChanged);
        box->field()->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        // With tracking off, the typed 12 waits in the field and the value stays 7.
        QCOMPARE(box->value(), 7);
        QTest::keyClick(box, Qt::Key_Up);
        // The typed 12 is taken onto the step as 10 and then stepped to 15, with a single
        // valueChanged for the whole move.
        QCOMPARE(box->value(), 15);
        QCOMPARE(changes.count(), 1);
        box->field()->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Return);
        // Return takes the typed 12 on its own, and it lands on 10.
        QCOMPARE(box->value(), 10);
    }
};

QTEST_MAIN(TestStepper)
#include "tst_stepper.moc"
