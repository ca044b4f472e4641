// Values ease to where they are sent, carry on from where they are when sent
// elsewhere, and land at once when motion is off or nobody sees them.
#include "support/AnimationClock.h"
#include "ui/components/Motion.h"
#include "ui/components/Presence.h"
#include "ui/components/Tween.h"

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Where `value` lies between `from` and `to`, 0 to 1, along the one number each case moves.
qreal along(const QVariant &from, const QVariant &to, const QVariant &value)
{
    // Reduces each kind to the one number its case changes: a colour's red, a rectangle's height,
    // otherwise the number itself. For the colour row, going from red 0 to 250 with a value of red
    // 40 gives 40 / 250 = 0.16.
    auto number = [](const QVariant &v) {
        if (v.metaType() == QMetaType::fromType<QColor>())
            return qreal(v.value<QColor>().red());
        if (v.metaType() == QMetaType::fromType<QRect>())
            return qreal(v.toRect().height());
        return v.toReal();
    };
    return (number(value) - number(from)) / (number(to) - number(from));
}

} // namespace

class TestMotion : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

private Q_SLOTS:
    // Each test starts with motion on and with a window that is shown and exposed, because a
    // hidden window makes a tween land at once.
    void init()
    {
        Motion::setEnabled(true);
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Motion is a global switch; turning it back on keeps one test's setting from reaching the
    // next.
    void cleanup()
    {
        window.reset();
        Motion::setEnabled(true);
    }

    void eases_data()
    {
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        // Each row moves only the number along() reads: the opacity, the red of the colour or the
        // height of the rectangle.
        QTest::newRow("opacity") << QVariant(0.0) << QVariant(1.0) << QVariant(0.2);
        QTest::newRow("colour") << QVariant(QColor(0, 0, 0)) << QVariant(QColor(250, 0, 0)) << QVariant(QColor(40, 0, 0));
        QTest::newRow("rectangle") << QVariant(QRect(0, 0, 10, 0)) << QVariant(QRect(0, 0, 10, 400))
                                   << QVariant(QRect(0, 0, 10, 60));
    }
    void eases()
    {
        QFETCH(QVariant, start);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        // The tween's progress in this test is driven only by the clock.step() calls below.
        AnimationClock clock;
        QList<QVariant> shown;
        Tween tween(window.get(), start, [&shown](const QVariant &v) { shown.append(v); });
        // The duration is at most 350, in the same units that clock.step() takes.
        QVERIFY(tween.duration() <= 350);
        tween.setTarget(first);
        QVERIFY(tween.isRunning());
        // A third of the way in time: strictly between the two ends.
        clock.step(tween.duration() / 3);
        // The bounds allow for the easing curve: a third of the time need not be a third of the
        // way, only strictly inside it.
        QVERIFY(along(start, first, tween.value()) > 0.05);
        QVERIFY(along(start, first, tween.value()) < 0.95);
        QVERIFY(tween.isRunning());

        // Sent elsewhere midway: it goes on from where it is, never back to the start.
        const QVariant midway = tween.value();
        // Cleared so that the first value reported after setTarget() can be compared with where
        // the tween stood.
        shown.clear();
        tween.setTarget(second);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first(), midway);
        clock.step(tween.duration() / 3);
        QVERIFY(tween.isRunning());
        QVERIFY(along(midway, second, tween.value()) > 0.05);
        // A further whole duration is past any time that remains, so the tween must have stopped
        // exactly on `second`.
        clock.step(tween.duration());
        QVERIFY(!tween.isRunning());
        QCOMPARE(tween.value(), second);
        QCOMPARE(shown.last(), second);
    }

    // Two separate reasons to land at once: motion switched off globally, or the window not
    // visible.
    void landsAtOnceWithoutMotion_data()
    {
        QTest::addColumn<bool>("switchedOff");
        QTest::addColumn<bool>("windowHidden");
        QTest::newRow("desktop turned animations off") << true << false;
        QTest::newRow("window hidden") << false << true;
    }
    void landsAtOnceWithoutMotion()
    {
        QFETCH(bool, switchedOff);
        QFETCH(bool, windowHidden);
        Motion::setEnabled(!switchedOff);
        if (windowHidden)
            window->hide();
        QVariant last;
        Tween tween(window.get(), 0.0, [&last](const QVariant &v) { last = v; });
        QSignalSpy settled(&tween, &Tween::settled);
        // With either reason, setTarget() reports the target at once, never starts running and
        // emits settled exactly once.
        tween.setTarget(1.0);
        QVERIFY(!tween.isRunning());
        QCOMPARE(last, QVariant(1.0));
        QCOMPARE(settled.size(), 1);
    }

    void switchingOffMidwayLandsAtTheEnd()
    {
        QVariant last;
        Tween tween(window.get(), 0.0, [&last](const QVariant &v) { last = v; });
        tween.setTarget(1.0);
        QVERIFY(tween.isRunning());
        // Motion::setEnabled() announces the flip once through the shared notifier, and a tween
        // that is running must jump to its target.
        QSignalSpy flipped(Motion::notifier(), &Motion::Switch::changed);
        Motion::setEnabled(false);
        QCOMPARE(flipped.size(), 1);
        QVERIFY(!tween.isRunning());
        QCOMPARE(last, QVariant(1.0));
    }

    void presenceHidesOnlyOnceFadedOut()
    {
        auto *layout = new QVBoxLayout(window.get());
        auto *line = new QLabel(QStringLiteral("Will set Mon 9 AM–5 PM"), window.get());
        layout->addWidget(line);
        AnimationClock clock;
        // The line starts hidden and slides by height. Showing it makes it visible at once and
        // grows maximumHeight up from below its size hint.
        Presence presence(line, Presence::Slide::height);
        QVERIFY(line->isHidden());

        presence.setShown(true);
        QVERIFY(line->isVisible());
        clock.step(presence.tween()->duration() / 3);
        QVERIFY(presence.tween()->value().toReal() > 0.0);
        QVERIFY(line->maximumHeight() < line->sizeHint().height());
        clock.step(presence.tween()->duration());
        QVERIFY(!presence.tween()->isRunning());
        // Once settled, the graphics effect is gone and the height limit is back at
        // QWIDGETSIZE_MAX, so the finished line lays out as if it had never been animated.
        QVERIFY(!line->graphicsEffect());
        QCOMPARE(line->maximumHeight(), QWIDGETSIZE_MAX);

        // Hiding keeps the line visible while it fades and hides it only after the tween ends.
        // QTRY_VERIFY allows for the hide arriving through the event loop.
        presence.setShown(false);
        clock.step(presence.tween()->duration() / 3);
        QVERIFY(line->isVisible());
        clock.step(presence.tween()->duration());
        QTRY_VERIFY(line->isHidden());

        // Without motion it goes at once.
        presence.setShown(true);
        // Turning motion off after setShown(true) must leave the line shown, and the next
        // setShown(false) hides it at once.
        Motion::setEnabled(false);
        QVERIFY(line->isVisible());
        presence.setShown(false);
        QVERIFY(line->isHidden());
    }
};

QTEST_MAIN(TestMotion)
#include "tst_motion.moc"
