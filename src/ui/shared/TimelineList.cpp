#include "ui/shared/TimelineList.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "ui/components/Style.h"
#include "ui/components/ViewColor.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dot on its thread: rows touch, so the lines join into one.
class TimelineMarker : public QWidget {
public:
    TimelineMarker(const QColor &dot, QWidget *parent)
        : QWidget(parent)
        , m_dot(dot)
    {
        setFixedWidth(9);
        setMinimumHeight(13);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_dot);
        painter.drawEllipse(QRectF(0, 4, 9, 9));
        painter.fillRect(QRectF(4, 13, 1, height() - 13), Style::quaternaryFill(this));
    }

private:
    QColor m_dot;
};

} // namespace

TimelineList::TimelineList(AppModel *model, const QList<Booking> &bookings, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_bookings(bookings)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("timelineList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    refresh();
}

TimelineList::RowState TimelineList::rowState(const Booking &booking, const QDateTime &now)
{
    RowState state;
    state.ended = booking.end < now;
    state.inProgress = booking.start <= now && booking.end > now;
    state.showJoin = booking.meetURL().has_value() && !state.ended;
    return state;
}

qint64 TimelineList::durationMinutes(const Booking &booking)
{
    return booking.start.secsTo(booking.end) / 60;
}

QString TimelineList::summary(const QString &typeTitle, const Booking &booking)
{
    return QStringLiteral("%1 \u00B7 %2 min").arg(typeTitle).arg(durationMinutes(booking));
}

void TimelineList::refresh()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // A Join click may be what led here; its row goes once the click is handled.
            w->deleteLater();
        }
        delete item;
    }
    const QDateTime now = m_model->clock().now();
    for (const Booking &booking : std::as_const(m_bookings))
        m_layout->addWidget(makeRow(booking, now));
}

QWidget *TimelineList::makeRow(const Booking &booking, const QDateTime &now)
{
    const RowState state = rowState(booking, now);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("timelineRow"));
    row->setProperty("bookingId", booking.id);
    row->setProperty("ended", state.ended);
    row->setProperty("inProgress", state.inProgress);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *time = new QLabel(DateText::shortTime(booking.start), row);
    time->setObjectName(QStringLiteral("timelineTime"));
    time->setTextFormat(Qt::PlainText);
    time->setFont(Style::callout());
    time->setFixedWidth(70);
    time->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Style::setForeground(time, Style::secondaryText(row));
    layout->addWidget(time, 0, Qt::AlignTop);

    const QColor dot = state.inProgress ? Style::green() : viewColor(m_model->color(booking.type));
    auto *marker = new TimelineMarker(dot, row);
    marker->setObjectName(QStringLiteral("timelineMarker"));
    marker->setProperty("dotColor", dot);
    layout->addWidget(marker);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 14);
    auto *name = new QLabel(row);
    name->setObjectName(QStringLiteral("timelineName"));
    name->setTextFormat(Qt::PlainText);
    name->setText(booking.name);
    name->setFont(Style::weighted(Style::callout(), QFont::DemiBold));
    // Long names wrap rather than pushing the row wider than its column.
    name->setWordWrap(true);
    texts->addWidget(name);
    auto *line = new QLabel(row);
    line->setObjectName(QStringLiteral("timelineSummary"));
    line->setTextFormat(Qt::PlainText);
    line->setText(summary(m_model->typeTitle(booking.type), booking));
    line->setFont(Style::caption());
    line->setWordWrap(true);
    Style::setForeground(line, Style::secondaryText(row));
    texts->addWidget(line);
    layout->addLayout(texts, 1);
    layout->setAlignment(texts, Qt::AlignTop);

    if (state.showJoin) {
        auto *join = new QPushButton(QStringLiteral("Join"), row);
        join->setObjectName(QStringLiteral("timelineJoin"));
        join->setFont(Style::caption());
        join->setAccessibleName(QStringLiteral("Join meeting with ") + booking.name);
        QPointer<AppModel> model = m_model;
        connect(join, &QPushButton::clicked, row, [model, booking] {
            if (model)
                model->join(booking);
        });
        layout->addWidget(join, 0, Qt::AlignTop);
    }

    if (state.ended) {
        auto *fade = new QGraphicsOpacityEffect(row);
        fade->setOpacity(0.5);
        row->setGraphicsEffect(fade);
    }
    row->setAccessibleName(DateText::shortTime(booking.start) + QStringLiteral(", ") + booking.name + QStringLiteral(", ")
                           + summary(m_model->typeTitle(booking.type), booking));
    return row;
}
