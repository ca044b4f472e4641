// The bookings page at 10,000 bookings inside the real main window, offscreen:
// switching to it, up to the first frame in which the fading page shows, and
// one search keystroke, up to the painted frame. Prints the median of each
// with its target (one frame, 16 ms).
#include "LargeSnapshot.h"

#include "core/logic/SnapshotCache.h"
#include "support/ModelHarness.h"
#include "ui/components/FadeCover.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <functional>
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
// How much of the page the first frame showed, and when a frame first showed
// a tenth of it (clearly seen, not just present).
QList<double> firstLevels;
QList<double> tenthShown;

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

// The page called `name` in the window, not one on its way out.
QWidget *shownPage(QWidget &window, const char *name)
{
    for (QWidget *page : window.findChildren<QWidget *>(QString::fromLatin1(name))) {
        // A page on its way out was hidden; a new one may not be shown yet.
        if (!(page->isHidden() && page->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return page;
    }
    return nullptr;
}

// The page fades in from nothing: a frame drawn before the fade has moved
// shows none of it. True once a frame would show some of `page`.
bool showing(const QWidget *page)
{
    const FadeCover *cover = FadeCover::over(page);
    return !cover || cover->level() > 0.0;
}

// Reports the start and end of each event the app handles from its loop,
// and whether the watched page painted while it ran: a frame that draws the
// page is such an event (an update request, or whatever else paints).
class FrameClock : public QApplication {
public:
    using QApplication::QApplication;
    const QObject *page = nullptr;
    bool pagePainted = false;
    std::function<void(bool end)> onFrame;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (receiver == page && event->type() == QEvent::Paint)
            pagePainted = true;
        const bool outer = m_depth == 0 && onFrame;
        if (outer) {
            pagePainted = false;
            onFrame(false);
        }
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        if (outer && onFrame)
            onFrame(true);
        return done;
    }

private:
    int m_depth = 0;
};

// From the switch to the end of the first frame the app paints that shows
// the new page, and on to the frame that shows it opaque; the event loop runs
// as in the app throughout.
template <class Change>
std::pair<double, double> switched(FrameClock &app, Change change)
{
    QElapsedTimer timer;
    QWidget *page = nullptr;
    qint64 frameStart = -1;
    qint64 shown = -1;
    qint64 tenthStart = -1;
    qint64 tenth = -1;
    app.onFrame = [&](bool end) {
        if (!page)
            return;
        const FadeCover *fading = FadeCover::over(page);
        if (!end)
            tenthStart = !fading || fading->level() >= 0.1 ? timer.nsecsElapsed() : -1;
        else if (tenth < 0 && tenthStart >= 0 && app.pagePainted)
            tenth = timer.nsecsElapsed();
        if (shown >= 0)
            return;
        if (!end) {
            // What the frame will show is fixed as it starts.
            frameStart = showing(page) ? timer.nsecsElapsed() : -1;
            if (frameStart >= 0) {
                const FadeCover *cover = FadeCover::over(page);
                firstLevels.append(cover ? cover->level() : 1.0);
            }
        } else if (frameStart >= 0 && app.pagePainted) {
            shown = timer.nsecsElapsed();
        }
    };
    timer.start();
    page = change();
    app.page = page;
    const qint64 changed = timer.nsecsElapsed();
    // The page that left goes as the app's event loop would take it down;
    // outside a running loop nothing else does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (shown < 0 || tenth < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    app.onFrame = nullptr;
    tenthShown.append(tenth / 1e6);
    app.page = nullptr;
    parts[0].append(changed / 1e6);
    parts[1].append((frameStart - changed) / 1e6);
    parts[2].append((shown - frameStart) / 1e6);
    while (FadeCover::over(page))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {shown / 1e6, timer.nsecsElapsed() / 1e6};
}

void breakdown(bool waits)
{
    std::printf("    change %.1f ms, %s %.1f ms, paint %.1f ms (medians)\n", median(parts[0]),
                waits ? "events until the frame" : "posted events", median(parts[1]), median(parts[2]));
    for (auto &p : parts)
        p.clear();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameClock app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 21;

    ModelHarness h;
    SnapshotCache(h.dataFolder()).save(LargeSnapshot::make(h.now()));
    auto model = h.make();
    MainWindow window(model.get(), nullptr);
    window.resize(1180, 760);
    window.show();
    QCoreApplication::processEvents();

    QList<double> switches, opaque;
    for (int i = 0; i < rounds; ++i) {
        model->setSection(AppSection::today);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Back on today, with its fade over.
        for (QWidget *today = nullptr; !(today = shownPage(window, "todayView")) || FadeCover::over(today);)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.repaint();
        const auto [shown, done] = switched(app, [&] {
            model->setSection(AppSection::bookings);
            return shownPage(window, "bookingsView");
        });
        switches.append(shown);
        opaque.append(done);
        QCoreApplication::processEvents();
    }
    report("switch to the bookings page, to the first frame showing it (median)", median(switches), 16);
    breakdown(true);
    std::printf("    that frame shows the page at %.0f %%; the first frame showing 10 %% of it ends after %.1f ms (medians)\n",
                100 * median(firstLevels), median(tenthShown));
    std::printf("    opaque after %.0f ms (median; the fade's own length)\n", median(opaque));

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
    breakdown(false);
    return 0;
}
