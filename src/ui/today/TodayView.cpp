/*
 * Builds the today page's widgets once and then keeps them in step with the model. `todayContent`
 * gathers everything the page shows into a Content value. `refresh` builds that value at the
 * clock's current time and passes it to `display`, which compares it with the last one shown in
 * `m_shown` and touches only the widgets whose part changed. Model signals go to the ViewRefresh's
 * `schedule`, and the ViewRefresh calls `refresh`. The card and the timeline are redrawn on every
 * refresh because their texts depend on the time.
 */
#include "ui/today/TodayView.h"

#include "app/AppModel.h"
#include "ui/components/Card.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/PageScroll.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/StatTile.h"
#include "ui/components/Style.h"
#include "ui/shared/NextMeetingCard.h"
#include "ui/shared/PageLoading.h"
#include "ui/shared/TimelineList.h"
#include "ui/today/TodayLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Lays out the prompt card as an icon, a title with detail text, and a Connect button. The
// constructor finds the button again by its object name "connectCalendar", so the two names must
// stay the same.
Card *makeCalendarPrompt(AppModel *model, QWidget *parent)
{
    auto *card = new Card(parent);
    card->setObjectName(QStringLiteral("calendarPrompt"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    auto *symbol = new QLabel(card);
    Icons::apply(symbol, QStringLiteral("calendar.badge.exclamationmark"), Style::title2().pointSizeF() + 4,
                 Style::orange());
    row->addWidget(symbol);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Connect Google Calendar"), card);
    title->setFont(Style::headline());
    texts->addWidget(title);
    auto *detail = new QLabel(QStringLiteral("Your booking page goes live once Brindaro can see your free/busy times."),
                              card);
    detail->setFont(Style::callout());
    detail->setWordWrap(true);
    Style::setForeground(detail, Style::secondaryText);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto *connectButton = new QPushButton(QStringLiteral("Connect\u2026"), card);
    connectButton->setObjectName(QStringLiteral("connectCalendar"));
    connectButton->setCursor(Qt::PointingHandCursor);
    connectButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                       " padding: 5px 14px; font-weight: 600; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }"
                       "QPushButton:disabled { background: %4; }")
            .arg(Style::blue().name(), Style::blue().lighter(110).name(), Style::blue().darker(112).name(),
                 Style::gray().name()));
    // If the model is destroyed before a click, the guarded pointer is null and the click does
    // nothing.
    QPointer<AppModel> guarded = model;
    QObject::connect(connectButton, &QPushButton::clicked, card, [guarded] {
        if (guarded)
            guarded->connectGoogle();
    });
    row->addWidget(connectButton);
    return card;
}

} // namespace

TodayView::Content todayContent(const AppModel &model, const QDateTime &now)
{
    TodayView::Content content;
    // While the placeholder shows, every other field keeps its default. Two loading Contents
    // therefore compare equal, and `display` leaves the page alone.
    content.loaded = !PageLoading::showsPlaceholder(model.firstLoadDone(), model.accountLoading());
    if (!content.loaded)
        return content;
    content.next = model.next();
    content.today = model.today();
    // No locale or zone is passed here, so the header's defaults apply: QLocale() and the system
    // time zone.
    content.figures = TodayLogic::figures(content.today, model.upcoming(), model.snapshot().polls, now);
    content.prompt = TodayLogic::showsCalendarPrompt(model.googleConnected(), model.account().has_value());
    content.canConnect = model.canAct();
    return content;
}

TodayView::TodayView(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pending(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("todayView"));
    QScrollArea *scroll = PageScroll::install(this);

    auto *canvas = new QWidget(scroll);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(canvas);
    column->setObjectName(QStringLiteral("todayColumn"));
    column->setMaximumWidth(900);
    centre->addStretch();
    // The large stretch factor gives the column width first, up to its 900 cap. The two outer
    // stretches share what is left, which keeps the column centred.
    centre->addWidget(column, 1000);
    centre->addStretch();
    scroll->setWidget(canvas);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(18);

    m_placeholder = new SkeletonList(4, column);
    m_placeholder->setObjectName(QStringLiteral("todayPlaceholder"));
    stack->addWidget(m_placeholder);

    m_card = new NextMeetingCard(model, commands, std::nullopt, false, column);
    stack->addWidget(m_card);

    m_tiles = new QWidget(column);
    m_tiles->setObjectName(QStringLiteral("todayTiles"));
    auto *tileRow = new QHBoxLayout(m_tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(12);
    // Each tile starts at "0" until the first `display` sets the real figures. The lambda captures
    // `tileRow` by reference, and that layout outlives the lambda.
    auto addTile = [&](const QString &name, const QString &title, const QString &symbol, const QColor &tint) {
        auto *tile = new StatTile(title, QStringLiteral("0"), symbol, tint, m_tiles);
        tile->setObjectName(name);
        tileRow->addWidget(tile);
        return tile;
    };
    m_tileToday = addTile(QStringLiteral("tileToday"), QStringLiteral("Today"), QStringLiteral("sun.max"),
                          Style::orange());
    m_tileWeek = addTile(QStringLiteral("tileWeek"), QStringLiteral("This week"), QStringLiteral("calendar"),
                         Style::blue());
    m_tilePolls = addTile(QStringLiteral("tilePolls"), QStringLiteral("Open polls"), QStringLiteral("chart.bar"),
                          Style::purple());
    stack->addWidget(m_tiles);

    m_timelineCard = new Card(QStringLiteral("Today's timeline"), column);
    m_timelineCard->setObjectName(QStringLiteral("timelineCard"));
    m_timelineEmpty = new EmptyState(QStringLiteral("Nothing booked today"), QStringLiteral("cup.and.saucer"),
                                     QStringLiteral("Enjoy the focus time. Share a link to get booked."),
                                     m_timelineCard);
    m_timelineEmpty->setObjectName(QStringLiteral("timelineEmpty"));
    m_timelineEmpty->setFixedHeight(170);
    // Its inner stretches must not make the card grow into the page's spare height.
    m_timelineEmpty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_timelineCard->body()->addWidget(m_timelineEmpty);
    // The empty state and the list share the card's body. `display` shows exactly one of them,
    // depending on whether today has bookings.
    m_timeline = new TimelineList(model, {}, m_timelineCard);
    m_timelineCard->body()->addWidget(m_timeline);
    stack->addWidget(m_timelineCard);

    m_prompt = makeCalendarPrompt(model, column);
    // This lookup depends on the object name set in makeCalendarPrompt. If the names differ it
    // returns null, and `display` dereferences the result.
    m_connect = m_prompt->findChild<QPushButton *>(QStringLiteral("connectCalendar"));
    stack->addWidget(m_prompt);
    stack->addStretch();

    // Many model changes arrive together; look once after them. The minute
    // tick moves only what time has moved.
    connect(model, &AppModel::snapshotChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::firstLoadDoneChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::accountLoadingChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::ticked, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::canActChanged, m_pending, &ViewRefresh::schedule);
    // This runs last because `display` uses every widget pointer set above.
    refresh();
}

void TodayView::refresh()
{
    const QDateTime now = m_model->clock().now();
    display(todayContent(*m_model, now));
    // Their own texts follow the clock (countdown, ended rows) even when the lists are the same.
    if (m_shown->loaded) {
        m_card->redraw();
        m_timeline->refresh();
    }
}

void TodayView::display(const Content &content)
{
    // When nothing changed there is nothing to do. A plain minute tick usually ends here, and
    // `refresh` still redraws the card and the timeline afterwards.
    if (m_shown && *m_shown == content)
        return;
    const bool first = !m_shown;
    // On the first call there is no previous content. The `first` flag forces every visibility
    // branch below to run.
    const Content before = m_shown.value_or(Content{});
    m_shown = content;

    // The four sections flip only when the loaded state changes, so an ordinary update leaves
    // their visibility alone.
    if (first || before.loaded != content.loaded) {
        m_placeholder->setVisible(!content.loaded);
        m_card->setVisible(content.loaded);
        m_tiles->setVisible(content.loaded);
        m_timelineCard->setVisible(content.loaded);
    }
    // This early return leaves the tiles, card and timeline holding their last values while the
    // placeholder covers them.
    if (!content.loaded) {
        m_prompt->hide();
        return;
    }
    m_card->setBooking(content.next);
    m_tileToday->setValue(QString::number(content.figures.today));
    m_tileWeek->setValue(QString::number(content.figures.thisWeek));
    m_tilePolls->setValue(QString::number(content.figures.openPolls));
    // The empty state and the list are swapped when today's emptiness flips. They are also set
    // after loading ends, because their visibility was not maintained while the page was loading.
    if (first || !before.loaded || before.today.isEmpty() != content.today.isEmpty()) {
        m_timelineEmpty->setVisible(content.today.isEmpty());
        m_timeline->setVisible(!content.today.isEmpty());
    }
    m_timeline->setBookings(content.today);
    // `setVisible` is called only when the current state differs: the prompt is hidden but should
    // show, or it is shown but should not.
    if (m_prompt->isHidden() == content.prompt)
        m_prompt->setVisible(content.prompt);
    m_connect->setEnabled(content.canConnect);
}
