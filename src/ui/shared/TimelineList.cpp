/*
 * Turns a day's bookings into timeline rows and keeps one row widget per booking on screen.
 * timelineContent derives each row's time, dot colour, summary, ended state and Join visibility
 * from the model and the current time. refresh compares the result with what is already shown and,
 * only when something differs, syncs the row widgets by booking id. Each TimelineRow then redraws
 * just the fields that changed since its last display call, and its Join button acts on whatever
 * booking it currently shows.
 */
#include "ui/shared/TimelineList.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/shared/SharedViewsLogic.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Wide enough for the widest time the locale writes at this font ("10:58 PM"),
// so a larger font never cuts off the hour.
int timeWidth(const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    // Both a morning and an evening two-digit hour are measured, so the width covers either way
    // the locale writes the hour.
    for (int hour : {10, 22})
        widest = std::max(widest, metrics.horizontalAdvance(DateText::shortTime(
                                      QDateTime(QDate(2001, 1, 1), QTime(hour, 58), QTimeZone::utc()),
                                      QLocale(), QTimeZone::utc())));
    // Two pixels of slack over the widest text, and never narrower than 70.
    return std::max(70, widest + 2);
}

// The dot on its thread: rows touch, so the lines join into one.
class TimelineMarker : public QWidget {
public:
    explicit TimelineMarker(QWidget *parent)
        : QWidget(parent)
    {
        // The 9-pixel width matches the dot's diameter; the thread is drawn at x 4, its centre
        // column.
        setFixedWidth(9);
        setMinimumHeight(13);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        Decorative::mark(this);
    }
    void setDot(const QColor &dot)
    {
        // The colour is also stored as a property, so it can be read from outside without
        // painting.
        setProperty("dotColor", dot);
        m_dot = dot;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_dot);
        painter.drawEllipse(QRectF(0, 4, 9, 9));
        // The thread starts at y 13, where the dot (y 4 plus 9) ends, and runs to the bottom. The
        // list's zero spacing lets it meet the next row's thread.
        painter.fillRect(QRectF(4, 13, 1, height() - 13), Style::quaternaryFill(this));
    }

private:
    QColor m_dot;
};

class TimelineRow : public QWidget {
public:
    TimelineRow(AppModel *model, QWidget *parent)
        : QWidget(parent)
        , m_time(new QLabel(this))
        , m_marker(new TimelineMarker(this))
        , m_name(new ElidedLabel(this))
        , m_summary(new ElidedLabel(this))
        , m_join(new QPushButton(QStringLiteral("Join"), this))
    {
        setObjectName(QStringLiteral("timelineRow"));
        // Time, guest and summary read once as the row's name; Join stays inside.
        AccessibleRole::combine(this, QAccessible::Grouping);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);

        m_time->setObjectName(QStringLiteral("timelineTime"));
        m_time->setTextFormat(Qt::PlainText);
        m_time->setFont(Style::callout());
        m_time->setFixedWidth(timeWidth(m_time->font()));
        m_time->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Style::setForeground(m_time, Style::secondaryText);
        layout->addWidget(m_time, 0, Qt::AlignTop);

        m_marker->setObjectName(QStringLiteral("timelineMarker"));
        layout->addWidget(m_marker);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The 14-pixel bottom margin is the only gap between rows; the marker still spans it, so
        // the thread stays unbroken.
        texts->setContentsMargins(0, 0, 0, 14);
        m_name->setObjectName(QStringLiteral("timelineName"));
        m_name->setFont(Style::weighted(Style::callout(), QFont::DemiBold));
        texts->addWidget(m_name);
        m_summary->setObjectName(QStringLiteral("timelineSummary"));
        m_summary->setFont(Style::caption());
        Style::setForeground(m_summary, Style::secondaryText);
        texts->addWidget(m_summary);
        layout->addLayout(texts, 1);
        layout->setAlignment(texts, Qt::AlignTop);

        m_join->setObjectName(QStringLiteral("timelineJoin"));
        m_join->setFont(Style::caption());
        QPointer<AppModel> guarded = model;
        // The lambda reads m_row when clicked, not when connected, so Join acts on the row's
        // current booking. The QPointer skips the call once the model is gone.
        connect(m_join, &QPushButton::clicked, this, [this, guarded] {
            if (guarded)
                guarded->join(m_row.booking);
        });
        layout->addWidget(m_join, 0, Qt::AlignTop);
    }

    void display(const TimelineList::Row &row)
    {
        // The first call always runs in full, even if the row equals a default Row.
        if (m_shown && m_row == row)
            return;
        const bool first = !m_shown;
        // Copied before m_row is overwritten, because every check below compares against the
        // previous values.
        const TimelineList::Row before = m_row;
        m_row = row;
        m_shown = true;
        setProperty("bookingId", row.booking.id);
        if (first || before.time != row.time)
            m_time->setText(row.time);
        if (first || before.dot != row.dot)
            m_marker->setDot(row.dot);
        if (first || before.booking.name != row.booking.name) {
            m_name->setFullText(row.booking.name);
            m_join->setAccessibleName(QStringLiteral("Join meeting with ") + row.booking.name);
        }
        if (first || before.summary != row.summary)
            m_summary->setFullText(row.summary);
        if (first || before.showJoin != row.showJoin)
            m_join->setVisible(row.showJoin);
        if (first || before.ended != row.ended) {
            setProperty("ended", row.ended);
            // Ended rows are faded to half opacity. Leaving that state removes the effect instead
            // of setting it back to full opacity.
            if (row.ended) {
                auto *fade = new QGraphicsOpacityEffect(this);
                fade->setOpacity(0.5);
                setGraphicsEffect(fade);
            } else {
                setGraphicsEffect(nullptr);
            }
        }
        // Set on every change, e.g. "9:30 AM, <guest>, <summary>", as the row's single spoken
        // name.
        setAccessibleName(QStringList{row.time, row.booking.name, row.summary}.join(QStringLiteral(", ")));
    }

private:
    QLabel *m_time;
    TimelineMarker *m_marker;
    ElidedLabel *m_name;
    ElidedLabel *m_summary;
    QPushButton *m_join;
    TimelineList::Row m_row;
    bool m_shown = false;
};

} // namespace

QList<TimelineList::Row> timelineContent(const AppModel &model, const QList<Booking> &bookings, const QDateTime &now)
{
    QList<TimelineList::Row> rows;
    rows.reserve(bookings.size());
    for (const Booking &booking : bookings) {
        const SharedViewsLogic::RowState state = SharedViewsLogic::rowState(booking, now);
        TimelineList::Row row;
        row.booking = booking;
        row.time = DateText::shortTime(booking.start);
        // In-progress bookings get green, whatever their type's colour is.
        row.dot = state.inProgress ? Style::green() : HexColor::fromHex(model.color(booking.type));
        row.summary = SharedViewsLogic::summary(model.typeTitle(booking.type), booking);
        row.ended = state.ended;
        row.showJoin = state.showJoin;
        rows.append(row);
    }
    return rows;
}

TimelineList::TimelineList(AppModel *model, const QList<Booking> &bookings, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_bookings(bookings)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("timelineList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // m_layout is ready here, and m_rows was built with it because it is declared after m_layout.
    refresh();
}

void TimelineList::setBookings(const QList<Booking> &bookings)
{
    // An equal list returns early; time-driven changes such as a booking ending need refresh()
    // instead.
    if (bookings == m_bookings)
        return;
    m_bookings = bookings;
    refresh();
}

void TimelineList::refresh()
{
    const QList<Row> rows = timelineContent(*m_model, m_bookings, m_model->clock().now());
    // A refresh where no row's state moved, for example a clock tick during a meeting, touches no
    // widget.
    if (rows == m_shown)
        return;
    QList<QString> ids;
    for (const Row &row : rows)
        ids.append(row.booking.id);
    // Ids are passed in row order. New ids get a fresh TimelineRow, and every row at index i is
    // given rows.at(i) to display.
    m_rows.sync(
        ids, [this](qsizetype) { return new TimelineRow(m_model, this); },
        [&rows](QWidget *widget, qsizetype i) { static_cast<TimelineRow *>(widget)->display(rows.at(i)); });
    // Stored only after the sync, so the next refresh compares against what the widgets actually
    // show.
    m_shown = rows;
}
