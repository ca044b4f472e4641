#include "ui/shared/NextMeetingCard.h"

#include "app/AppModel.h"
#include "core/logic/Countdown.h"
#include "core/logic/DateText.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/components/ViewColor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class ColorBar : public QWidget {
public:
    ColorBar(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedWidth(5);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setMinimumHeight(20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, m_color.lighter(118));
        gradient.setColorAt(1, m_color);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(path, gradient);
    }

private:
    QColor m_color;
};

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

} // namespace

NextMeetingCard::NextMeetingCard(AppModel *model, const std::optional<Booking> &booking, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_booking(booking)
    , m_compact(compact)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("nextMeetingCard"));
    const int padding = compact ? 12 : 18;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_timer->setInterval(30'000);
    connect(m_timer, &QTimer::timeout, this, &NextMeetingCard::redraw);
    m_timer->start();
    build();
}

NextMeetingCard::CountdownLine NextMeetingCard::countdownLine(const Booking &booking, const QDateTime &now)
{
    if (booking.start <= now)
        return {QStringLiteral("HAPPENING NOW"), true};
    return {(QStringLiteral("NEXT \u00B7 ") + ::Countdown::shortText(booking.start, now)).toUpper(), false};
}

QString NextMeetingCard::titleLine(const QString &typeTitle, const QString &guest)
{
    return typeTitle + QStringLiteral(" with ") + guest;
}

QString NextMeetingCard::timeLine(const Booking &booking)
{
    return DateText::range(DateText::weekdayTime(booking.start), DateText::shortTime(booking.end));
}

void NextMeetingCard::setRedrawInterval(int milliseconds)
{
    m_timer->start(milliseconds);
}

void NextMeetingCard::redraw()
{
    build();
}

void NextMeetingCard::build()
{
    if (m_content) {
        m_content->hide();
        // The Join button may be mid-click; its row goes once the event is done.
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (m_joinShortcut) {
        removeAction(m_joinShortcut);
        m_joinShortcut->deleteLater();
        m_joinShortcut = nullptr;
    }
    m_drawnAt = m_model->clock().now();

    m_content = new QWidget(this);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    layout()->addWidget(m_content);

    if (!m_booking) {
        auto *symbol = new QLabel(m_content);
        symbol->setObjectName(QStringLiteral("nextMeetingEmptySymbol"));
        Icons::apply(symbol, QStringLiteral("calendar.badge.checkmark"), Style::title().pointSizeF(),
                     Style::secondaryText(this));
        row->addWidget(symbol);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = plainLabel(QStringLiteral("No upcoming meetings"), Style::headline(), m_content);
        title->setObjectName(QStringLiteral("nextMeetingEmptyTitle"));
        texts->addWidget(title);
        auto *hint = plainLabel(QStringLiteral("New bookings show up here automatically."), Style::callout(), m_content);
        Style::setForeground(hint, Style::secondaryText(this));
        texts->addWidget(hint);
        row->addLayout(texts);
        row->addStretch();
        setAccessibleName(title->text());
        return;
    }

    const Booking &booking = *m_booking;
    row->addWidget(new ColorBar(viewColor(m_model->color(booking.type)), m_content));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    const CountdownLine countdown = countdownLine(booking, m_drawnAt);
    auto *countdownLabel = plainLabel(countdown.text, Style::weighted(Style::caption2(), QFont::Bold), m_content);
    countdownLabel->setObjectName(QStringLiteral("nextMeetingCountdown"));
    countdownLabel->setProperty("happeningNow", countdown.happeningNow);
    Style::setForeground(countdownLabel, countdown.happeningNow ? Style::green() : Style::secondaryText(this));
    texts->addWidget(countdownLabel);

    auto *title = new ElidedLabel(m_content);
    title->setObjectName(QStringLiteral("nextMeetingTitle"));
    title->setFont(m_compact ? Style::headline() : Style::weighted(Style::title3(), QFont::DemiBold));
    title->setFullText(titleLine(m_model->typeTitle(booking.type), booking.name));
    texts->addWidget(title);

    auto *when = plainLabel(timeLine(booking), Style::callout(), m_content);
    when->setObjectName(QStringLiteral("nextMeetingTime"));
    when->setWordWrap(true);
    Style::setForeground(when, Style::secondaryText(this));
    texts->addWidget(when);
    row->addLayout(texts, 1);

    if (booking.meetURL()) {
        auto *join = new QPushButton(Icons::icon(QStringLiteral("video.fill"), Qt::white, 32),
                                     QStringLiteral("Join Meet"), m_content);
        join->setObjectName(QStringLiteral("nextMeetingJoin"));
        join->setAccessibleName(QStringLiteral("Join Google Meet with ") + booking.name);
        join->setToolTip(QStringLiteral("Join Meet (Ctrl+Shift+J)"));
        const int vertical = m_compact ? 4 : 8;
        const int horizontal = m_compact ? 10 : 16;
        join->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                           " padding: %2px %3px; font-weight: 600; }"
                                           "QPushButton:hover { background: %4; }"
                                           "QPushButton:pressed { background: %5; }")
                                .arg(Style::green().name(), QString::number(vertical), QString::number(horizontal),
                                     Style::green().lighter(108).name(), Style::green().darker(112).name()));
        join->setIconSize(m_compact ? QSize(14, 14) : QSize(18, 18));
        QPointer<AppModel> model = m_model;
        const Booking target = booking;
        auto run = [model, target] {
            if (model)
                model->join(target);
        };
        connect(join, &QPushButton::clicked, this, run);
        m_joinShortcut = new QAction(this);
        m_joinShortcut->setObjectName(QStringLiteral("nextMeetingJoinShortcut"));
        m_joinShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
        m_joinShortcut->setShortcutContext(Qt::WindowShortcut);
        connect(m_joinShortcut, &QAction::triggered, this, run);
        addAction(m_joinShortcut);
        row->addWidget(join, 0, Qt::AlignVCenter);
    }
    setAccessibleName(countdown.text + QStringLiteral(", ") + title->fullText() + QStringLiteral(", ") + when->text());
}

void NextMeetingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QColor window = palette().color(QPalette::Window);
    const QColor material = window.lightnessF() < 0.5 ? window.lighter(118) : window.lighter(103);
    painter.fillPath(shape, material);
    painter.setPen(QPen(Style::quaternaryFill(this), 1));
    painter.drawPath(shape);
}
