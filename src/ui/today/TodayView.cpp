#include "ui/today/TodayView.h"

#include "app/AppModel.h"
#include "ui/components/Card.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/StatTile.h"
#include "ui/components/Style.h"
#include "ui/shared/NextMeetingCard.h"
#include "ui/shared/TimelineList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

TodayView::TodayView(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pending(new QTimer(this))
{
    setObjectName(QStringLiteral("todayView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *canvas = new QWidget(scroll);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(canvas);
    column->setObjectName(QStringLiteral("todayColumn"));
    column->setMaximumWidth(900);
    centre->addStretch();
    centre->addWidget(column, 1000);
    centre->addStretch();
    scroll->setWidget(canvas);

    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(18);

    // Many model changes arrive together; draw once after them.
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, &TodayView::rebuild);
    connect(model, &AppModel::changed, m_pending, qOverload<>(&QTimer::start));
    rebuild();
}

bool TodayView::sameWeek(const QDateTime &a, const QDateTime &b, const QLocale &locale, const QTimeZone &zone)
{
    const int first = int(locale.firstDayOfWeek());
    auto weekStart = [&](const QDateTime &moment) {
        const QDate day = moment.toTimeZone(zone).date();
        return day.addDays(-((day.dayOfWeek() - first + 7) % 7));
    };
    return weekStart(a) == weekStart(b);
}

TodayView::Figures TodayView::figures(const QList<Booking> &today, const QList<Booking> &upcoming,
                                      const QList<Poll> &polls, const QDateTime &now, const QLocale &locale,
                                      const QTimeZone &zone)
{
    Figures f;
    f.today = today.size();
    f.thisWeek = std::count_if(upcoming.cbegin(), upcoming.cend(),
                               [&](const Booking &b) { return sameWeek(b.start, now, locale, zone); });
    f.openPolls = std::count_if(polls.cbegin(), polls.cend(), [](const Poll &p) { return !p.booked; });
    return f;
}

bool TodayView::showsCalendarPrompt(bool googleConnected, bool hasAccount)
{
    return !googleConnected && hasAccount;
}

void TodayView::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }

    if (!m_model->firstLoadDone()) {
        auto *placeholder = new SkeletonList(4, this);
        placeholder->setObjectName(QStringLiteral("todayPlaceholder"));
        m_column->addWidget(placeholder);
        m_column->addStretch();
        return;
    }

    auto *next = new NextMeetingCard(m_model, m_model->next(), false, this);
    m_column->addWidget(next);

    const QList<Booking> today = m_model->today();
    const Figures f = figures(today, m_model->upcoming(), m_model->snapshot().polls, m_model->clock().now());
    auto *tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("todayTiles"));
    auto *tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(12);
    auto addTile = [&](const QString &name, const QString &title, qsizetype value, const QString &symbol,
                       const QColor &tint) {
        auto *tile = new StatTile(title, QString::number(value), symbol, tint, tiles);
        tile->setObjectName(name);
        tileRow->addWidget(tile);
    };
    addTile(QStringLiteral("tileToday"), QStringLiteral("Today"), f.today, QStringLiteral("sun.max"), Style::orange());
    addTile(QStringLiteral("tileWeek"), QStringLiteral("This week"), f.thisWeek, QStringLiteral("calendar"),
            Style::blue());
    addTile(QStringLiteral("tilePolls"), QStringLiteral("Open polls"), f.openPolls,
            QStringLiteral("chart.bar"), Style::purple());
    m_column->addWidget(tiles);

    m_column->addWidget(makeTimelineCard(today));
    if (showsCalendarPrompt(m_model->googleConnected(), m_model->account().has_value()))
        m_column->addWidget(makeCalendarPrompt());
    m_column->addStretch();
}

QWidget *TodayView::makeTimelineCard(const QList<Booking> &today)
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("timelineCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Today's timeline"), card);
    title->setFont(Style::headline());
    layout->addWidget(title);
    if (today.isEmpty()) {
        auto *empty = new EmptyState(QStringLiteral("Nothing booked today"), QStringLiteral("cup.and.saucer"),
                                     QStringLiteral("Enjoy the focus time. Share a link to get booked."), card);
        empty->setObjectName(QStringLiteral("timelineEmpty"));
        empty->setFixedHeight(170);
        // Its inner stretches must not make the card grow into the page's spare height.
        empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(empty);
    } else {
        layout->addWidget(new TimelineList(m_model, today, card));
    }
    return card;
}

QWidget *TodayView::makeCalendarPrompt()
{
    auto *card = new Card(this);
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
    Style::setForeground(detail, Style::secondaryText(card));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto *connectButton = new QPushButton(QStringLiteral("Connect\u2026"), card);
    connectButton->setObjectName(QStringLiteral("connectCalendar"));
    connectButton->setCursor(Qt::PointingHandCursor);
    connectButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                       " padding: 5px 14px; font-weight: 600; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(Style::blue().name(), Style::blue().lighter(110).name(), Style::blue().darker(112).name()));
    QPointer<AppModel> model = m_model;
    connect(connectButton, &QPushButton::clicked, this, [model] {
        if (model)
            model->connectGoogle();
    });
    row->addWidget(connectButton);
    return card;
}
