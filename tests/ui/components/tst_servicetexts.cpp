// Names and titles from the service pass through every view as written: no
// mnemonic, no markup, no "%N" substitution.
#include "support/ModelHarness.h"
#include "ui/bookings/BookingActions.h"
#include "ui/bookings/BookingDetail.h"
#include "ui/bookings/BookingsView.h"
#include "ui/bookings/WrappedText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/ElidedLabel.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/palette/CommandPalette.h"
#include "ui/polls/NewPollSheet.h"
#include "ui/polls/PollsView.h"
#include "ui/settings/CalendarSettings.h"
#include "ui/shared/NextMeetingCard.h"
#include "ui/shared/TimelineList.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayPopover.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QtTest>

namespace {

// A text as a person sees it, beside what the widget was given.
struct Seen {
    // The widget's class name and object name, plus which of its texts was read, such as tooltip
    // or row.
    QString where;
    // The text as handed to the widget.
    QString given;
    // The given text with the widget's rendering applied by hand: mnemonics stripped, or markup
    // turned into plain text.
    QString shown;
    // Set when the text would form a keyboard mnemonic, which no service text may do.
    bool mnemonic = false;
};

QString withoutMnemonic(QString text)
{
    // A doubled ampersand stands for a literal one. It is parked as \x01 while single ampersands,
    // the mnemonic markers, are dropped, and then put back as one ampersand. "R&D Lab" becomes "RD
    // Lab", and "R&&D Lab" becomes "R&D Lab".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

QString asToolTip(const QString &tip)
{
    // Tips that look plain are shown as written. Anything Qt takes for rich text is rendered, so
    // "<b>x</b>" reads as "x".
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

QString asLabel(const QLabel *label, const QString &text)
{
    // A RichText label always renders its text as markup; an AutoText label does so only when the
    // text looks like markup.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    // The "<p>" prefix makes asToolTip parse the text as HTML even when the text alone would not
    // look rich, as a RichText label does. Entities such as &lt; then read as the characters they
    // stand for.
    return rich ? asToolTip(QStringLiteral("<p>") + text) : text;
}

void collectActions(const QString &where, const QList<QAction *> &actions, QList<Seen> &out)
{
    // Separators carry no text. Submenus are walked under the same place name, so their actions
    // are checked too.
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        // The mnemonic flag comes from QKeySequence::mnemonic, which is non-empty when a single
        // ampersand comes before a character.
        out.append({where + QStringLiteral(" action"), action->text(), withoutMnemonic(action->text()),
                    !QKeySequence::mnemonic(action->text()).isEmpty()});
        if (!action->toolTip().isEmpty())
            out.append({where + QStringLiteral(" action tooltip"), action->toolTip(), asToolTip(action->toolTip())});
        if (action->menu())
            collectActions(where, action->menu()->actions(), out);
    }
}

QList<Seen> seenIn(QWidget *root)
{
    QList<Seen> out;
    // The root itself is checked along with every descendant.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        // Each widget is read as at most one kind, by the first cast that matches. Tooltips,
        // accessible names and actions are read for every widget, whatever its kind.
        const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // An elided label is judged by its whole text.
            auto *elided = qobject_cast<ElidedLabel *>(w);
            const QString given = elided ? elided->fullText() : label->text();
            out.append({where, given, asLabel(label, given)});
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            out.append({where, button->text(), withoutMnemonic(button->text()),
                        !QKeySequence::mnemonic(button->text()).isEmpty()});
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Combo items are shown as written, so given and shown are the same.
            for (int i = 0; i < combo->count(); ++i)
                out.append({where + QStringLiteral(" item"), combo->itemText(i), combo->itemText(i)});
        } else if (auto *wrapped = qobject_cast<WrappedText *>(w)) {
            out.append({where, wrapped->toPlainText(), wrapped->toPlainText()});
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            // Rows are painted as plain text from these roles.
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex index = view->model()->index(r, 0);
                for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
                    const QString text = index.data(role).toString();
                    out.append({where + QStringLiteral(" row"), text, text});
                }
            }
        }
        // Any widget's tooltip is rendered the way a tooltip would render it.
        if (!w->toolTip().isEmpty())
            out.append({where + QStringLiteral(" tooltip"), w->toolTip(), asToolTip(w->toolTip())});
        // The name a screen reader announces, taken as it is.
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w)) {
            const QString name = accessible->text(QAccessible::Name);
            out.append({where + QStringLiteral(" accessible name"), name, name});
        }
        collectActions(where, w->actions(), out);
    }
    // Menus under the root are walked again under the place name "menu", so actions reachable only
    // through a menu are read.
    for (QMenu *menu : root->findChildren<QMenu *>())
        collectActions(QStringLiteral("menu"), menu->actions(), out);
    return out;
}

} // namespace

// Each test row builds a fresh harness, model, command registry and window manager through load();
// cleanup() tears them down in reverse order.
class TestServiceTexts : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelHarness> h;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<CommandRegistry> commands;
    std::unique_ptr<WindowManager> windows;
    Booking booking;

    void load(const QString &text)
    {
        // Every text from the service carries the same string: the account, the host settings, the
        // one event type, the booking, the poll's title and the title of the one connected
        // calendar. The transport answers each sync request with these, and the refresh runs
        // before any view is built.
        h = std::make_unique<ModelHarness>();
        model = h->make();
        commands = std::make_unique<CommandRegistry>(model.get(), nullptr);
        windows = std::make_unique<WindowManager>(model.get());

        // The handle is the service's too: it shows inside every link.
        HostSettings settings = ModelHarness::hostSettings(text);
        EventType type = ModelHarness::eventType(QStringLiteral("t"), text);
        type.minutes = 30;
        settings.eventTypes = {type};
        // The booking below refers to type "t" and the settings mark calendar "c1" as busy; these
        // are the same ids given here to the type and the calendar.
        settings.busyCalendarIDs = {QStringLiteral("c1")};
        booking = h->booking(QStringLiteral("b1"), QStringLiteral("t"), 20, 30, BookingStatus::confirmed, text,
                             QStringLiteral("https://meet.test/") + text);
        Poll poll;
        poll.id = QStringLiteral("p1");
        poll.title = text;
        poll.minutes = 30;
        GoogleStatus google;
        google.connected = true;
        CalendarItem calendar;
        calendar.id = QStringLiteral("c1");
        calendar.title = text;
        google.calendars = QList<CalendarItem>{calendar};

        h->transport->respond("GET", QStringLiteral("sync/me"), 200, ModelHarness::accountJson(text));
        h->transport->respond("GET", QStringLiteral("sync/settings"), 200, ModelHarness::json(settings.toJson()));
        h->transport->respond("GET", QStringLiteral("sync/bookings"), 200,
                              ModelHarness::list(QStringLiteral("bookings"), {booking}));
        // History comes back empty, so the one booking is the only one loaded.
        h->transport->respond("GET", QStringLiteral("sync/history"), 200, ModelHarness::list(QStringLiteral("bookings"), {}));
        h->transport->respond("GET", QStringLiteral("sync/polls"), 200,
                              ModelHarness::json(QJsonObject{{QStringLiteral("polls"), QJsonArray{poll.toJson()}}}));
        h->transport->respond("GET", QStringLiteral("sync/google"), 200, ModelHarness::json(google.toJson()));
        h->scriptEmptyChanges();
        ModelTest::run(model->refresh(false));
    }

    // Builds one view over the loaded model; `keep` owns it.
    QWidget *build(const QString &surface, const QString &text, std::vector<std::unique_ptr<QObject>> &keep)
    {
        // Each widget built here is owned by `keep`, sized to 1400 by 900 and shown, so layouts
        // and content exist before the texts are read.
        auto own = [&keep](QWidget *w) {
            keep.emplace_back(w);
            w->resize(1400, 900);
            w->show();
            return w;
        };
        if (surface == QLatin1String("main window")) {
            auto *window = new MainWindow(model.get(), nullptr);
            own(window);
            model->copyLink(model->eventTypes().first()); // a toast naming the type
            return window;
        }
        if (surface == QLatin1String("palette")) {
            auto *palette = own(new CommandPalette(model.get(), commands.get(), nullptr));
            // Typing the text into the search makes the palette list whatever matches it.
            palette->findChild<QLineEdit *>(QStringLiteral("paletteSearch"))->setText(text);
            return palette;
        }
        if (surface == QLatin1String("bookings"))
            return own(new BookingsView(model.get(), commands.get()));
        if (surface == QLatin1String("booking detail"))
            return own(new BookingDetail(model.get(), booking, commands.get()));
        if (surface == QLatin1String("booking menu")) {
            auto *parent = own(new QWidget);
            BookingActions::menu(model.get(), booking, parent);
            return parent;
        }
        if (surface == QLatin1String("timeline"))
            return own(new TimelineList(model.get(), model->today()));
        if (surface == QLatin1String("next meeting"))
            return own(new NextMeetingCard(model.get(), commands.get(), model->next()));
        if (surface == QLatin1String("tray")) {
            auto *tray = new TrayController(model.get(), windows->commands(), true);
            // Without a tray icon there is nothing to read, and the row then fails at
            // QVERIFY(root).
            if (!tray->icon())
                return nullptr;
            keep.emplace_back(tray);
            auto *holder = own(new QWidget);
            // A plain holder carries the tray menu's actions and the icon's tooltip, so seenIn()
            // reads them as it reads any widget.
            holder->addActions(tray->menu()->actions());
            holder->setToolTip(tray->icon()->toolTip());
            return holder;
        }
        if (surface == QLatin1String("tray popover")) {
            auto *tray = new TrayController(model.get(), windows->commands(), false);
            keep.emplace_back(tray);
            // For this controller, built with false, its popover is the surface that is read.
            return tray->popover();
        }
        if (surface == QLatin1String("new poll"))
            return own(new NewPollSheet(model.get()));
        if (surface == QLatin1String("polls"))
            return own(new PollsView(model.get(), commands.get()));
        if (surface == QLatin1String("event types"))
            return own(new EventTypesView(model.get(), commands.get()));
        if (surface == QLatin1String("calendar settings"))
            return own(new CalendarSettings(model.get()));
        // An unknown surface gives nullptr, which fails the row at QVERIFY(root).
        return nullptr;
    }

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so no row reads or writes the user's own
    // files.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        // Torn down from the last built to the first, so nothing outlives the model it was given.
        windows.reset();
        commands.reset();
        model.reset();
        h.reset();
    }

    void shownAsWritten_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("text");
        // What the view should show of it.
        QTest::addColumn<QString>("expected");
        // What a mangled form of each text still matches.
        QTest::addColumn<QString>("trace");
        // Each text is paired with a pattern for its mangled forms. "R&*D" matches the ampersand
        // dropped or doubled. "50\S* off" matches "%2" replaced by anything without a space. The
        // third matches the markup either raw or escaped.
        const QList<std::pair<QString, QString>> texts{
            {QStringLiteral("R&D Lab"), QStringLiteral("R&*D Lab")},
            {QStringLiteral("50%2 off"), QStringLiteral("50\\S* off")},
            {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>|&lt;b&gt;x")},
        };
        // On these surfaces the whole text must show.
        for (const char *surface : {"main window", "palette", "bookings", "booking detail", "timeline",
                                    "next meeting", "tray popover", "new poll", "polls", "event types", "calendar settings"}) {
            for (const auto &[text, trace] : texts)
                QTest::addRow("%s: %s", surface, qPrintable(text)) << QString::fromLatin1(surface) << text << text << trace;
        }
        // The tray's title and the booking menu name the guest by the first word.
        for (const char *surface : {"tray", "booking menu"}) {
            const QString name = QString::fromLatin1(surface);
            // In addRow's format, "%%" prints one percent sign, so the row name reads "50%2 off",
            // the same as the text.
            QTest::addRow("%s: R&D Lab", surface) << name << "R&D Lab" << "R&D" << "R&*D";
            QTest::addRow("%s: 50%%2 off", surface) << name << "50%2 off" << "50%2" << "50\\S*";
            QTest::addRow("%s: <b>x</b>", surface) << name << "<b>x</b>" << "<b>x</b>" << "<b>x</b>|&lt;b&gt;x";
        }
    }
    void shownAsWritten()
    {
        QFETCH(QString, surface);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, trace);
        load(text);
        // The booking must have become the next meeting, since several surfaces show it.
        QVERIFY(model->next().has_value());
        std::vector<std::unique_ptr<QObject>> keep;
        QWidget *root = build(surface, text, keep);
        QVERIFY(root);
        // The main window waits for the copyLink toast to appear as a banner on the model before
        // its texts are read.
        if (surface == QLatin1String("main window"))
            QTRY_VERIFY(model->banner().has_value());
        // Pending events run once so the views fill in before they are read.
        QCoreApplication::processEvents();

        const QRegularExpression mangled(trace);
        bool shown = false;
        for (const Seen &seen : seenIn(root)) {
            const QString context = seen.where + QStringLiteral(": ") + seen.given;
            // No text may form a mnemonic: a button given "R&D Lab" as it is would mark D and fail
            // here.
            QVERIFY2(!seen.mnemonic, qPrintable(context));
            // Any text that looks like some form of the service string must show the string whole.
            // A label showing "RD Lab" matches "R&*D" and fails, because it lacks "R&D Lab".
            if (seen.given.contains(mangled) || seen.shown.contains(mangled))
                QVERIFY2(seen.shown.contains(expected), qPrintable(context + QStringLiteral(" shows ") + seen.shown));
            shown = shown || seen.shown.contains(expected);
        }
        // At least one place must show the text, so a surface that drops it entirely also fails.
        QVERIFY2(shown, "the text shows nowhere");
    }
};

QTEST_MAIN(TestServiceTexts)
#include "tst_servicetexts.moc"
