// The bookings page at 10,000 bookings inside the real main window, offscreen:
// switching to it, and one search keystroke, each up to the painted frame.
// Prints the median of each with its target (one frame, 16 ms).
#include "LargeSnapshot.h"

#include "core/logic/SnapshotCache.h"
#include "support/ModelHarness.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void report(const char *name, double ms, double target)
{
    std::printf("%-58s %9.1f ms   target <= %.0f ms  %s\n", name, ms, target, ms <= target ? "met" : "NOT met");
}

// Where the time of one step goes: the change itself, the posted work, the paint.
QList<double> parts[3];

// From the change to the window's next painted frame.
template <class Change>
double timed(QWidget &window, Change change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    const qint64 changed = timer.nsecsElapsed();
    QCoreApplication::sendPostedEvents();
    const qint64 posted = timer.nsecsElapsed();
    window.repaint();
    const qint64 painted = timer.nsecsElapsed();
    parts[0].append(changed / 1e6);
    parts[1].append((posted - changed) / 1e6);
    parts[2].append((painted - posted) / 1e6);
    return painted / 1e6;
}

void breakdown()
{
    std::printf("    change %.1f ms, posted events %.1f ms, paint %.1f ms (medians)\n", median(parts[0]),
                median(parts[1]), median(parts[2]));
    for (auto &p : parts)
        p.clear();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 21;

    ModelHarness h;
    SnapshotCache(h.dataFolder()).save(LargeSnapshot::make(h.now()));
    auto model = h.make();
    MainWindow window(model.get(), nullptr);
    window.resize(1180, 760);
    window.show();
    QCoreApplication::processEvents();

    QList<double> switches;
    for (int i = 0; i < rounds; ++i) {
        model->setSection(AppSection::today);
        QCoreApplication::processEvents();
        window.repaint();
        switches.append(timed(window, [&] { model->setSection(AppSection::bookings); }));
        QCoreApplication::processEvents();
    }
    report("switch to the bookings page, to the first frame (median)", median(switches), 16);
    breakdown();

    // Typed into the page's own field with "All" chosen.
    window.findChild<QWidget *>(QStringLiteral("filterAll"))->metaObject()->invokeMethod(
        window.findChild<QWidget *>(QStringLiteral("filterAll")), "click");
    QCoreApplication::processEvents();
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("bookingSearch"));
    const QStringList steps{"a", "an", "ana", "an", "a", ""};
    QList<double> keys;
    for (int i = 0; i < rounds * int(steps.size()); ++i)
        keys.append(timed(window, [&] { search->setText(steps.at(i % steps.size())); }));

    report("bookings search keystroke, All, 10,000 (median)", median(keys), 16);
    breakdown();
    return 0;
}
