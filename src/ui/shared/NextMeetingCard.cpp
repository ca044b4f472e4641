/*
 * Draws the card for the next meeting. nextMeetingContent turns the model, a booking and a moment
 * into a Content value. redraw computes that value for the clock's current time, display applies
 * only the fields that differ from the last shown value, and planRedraw arms a single-shot timer
 * while the card is visible. The model's tick also calls redraw, and showing or hiding the card
 * starts or stops the timer cycle. ColorBar paints the strip in the type's colour, and the card
 * paints its own rounded background and border.
 */
#include "ui/shared/NextMeetingCard.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"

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
    explicit ColorBar(QWidget *parent)
        : QWidget(parent)
    {
        // Five pixels wide, at least 20 tall, and stretched to whatever height the row gives it.
        setFixedWidth(5);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setMinimumHeight(20);
        Decorative::mark(this);
    }
    void setColor(const QColor &color)
    {
        // An equal colour skips the repaint, so a redraw that keeps the same type costs nothing
        // here.
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A vertical gradient runs from 18% lighter than the type colour at the top to the colour
        // itself at the bottom.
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

const QString EmptyTitle = QStringLiteral("No upcoming meetings");

// The card's own background, a step off the window.
QColor material(const QWidget *card)
{
    const QColor window = card->palette().color(QPalette::Window);
    // A dark window (lightness under 0.5) gets a card 18% lighter, and a light one only 3%
    // lighter, so the card stands apart in both themes.
    return window.lightnessF() < 0.5 ? window.lighter(118) : window.lighter(103);
}

} // namespace

NextMeetingCard::Content nextMeetingContent(const AppModel &model, const std::optional<Booking> &booking,
                                            const QDateTime &now)
{
    NextMeetingCard::Content content;
    // With no booking, the default Content is returned: hasBooking false, empty texts and an
    // invalid colour. display turns this into the empty state.
    if (!booking)
        return content;
    content.hasBooking = true;
    content.countdown = SharedViewsLogic::countdownLine(*booking, now);
    content.title = SharedViewsLogic::titleLine(model.typeTitle(booking->type), booking->name);
    content.time = NextMeetingCard::timeLine(*booking);
    content.bar = HexColor::fromHex(model.color(booking->type));
    // Join shows only when the booking has a meeting link. joinName is filled either way, and
    // display applies it even while Join is hidden.
    content.showJoin = booking->meetURL().has_value();
    content.joinName = QStringLiteral("Join Google Meet with ") + booking->name;
    return content;
}

// Members initialise in their declaration order. m_texts comes before the labels in the header, so
// it exists when they take it as their parent.
NextMeetingCard::NextMeetingCard(AppModel *model, CommandRegistry *commands, const std::optional<Booking> &booking,
                                 bool compact, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_booking(booking)
    , m_compact(compact)
    , m_timer(new QTimer(this))
    , m_bar(new ColorBar(this))
    , m_texts(new QWidget(this))
    , m_countdown(plainLabel(QString(), Style::weighted(Style::caption2(), QFont::Bold), m_texts))
    , m_title(new ElidedLabel(m_texts))
    , m_time(plainLabel(QString(), Style::callout(), m_texts))
    , m_emptySymbol(new QLabel(this))
    , m_emptyTexts(new QWidget(this))
    , m_join(new QPushButton(Icons::icon(QStringLiteral("video.fill"), Qt::white, 32), QStringLiteral("Join Meet"),
                             this))
{
    setObjectName(QStringLiteral("nextMeetingCard"));
    // A group around the texts and Join, each read in turn and only once.
    AccessibleRole::makeGroup(this, QStringLiteral("Next meeting"));
    const int padding = compact ? 12 : 18;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(14);
    // The width fills the row, and the height follows the content.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    row->addWidget(m_bar);
    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_countdown->setObjectName(QStringLiteral("nextMeetingCountdown"));
    texts->addWidget(m_countdown);
    m_title->setObjectName(QStringLiteral("nextMeetingTitle"));
    m_title->setFont(m_compact ? Style::headline() : Style::weighted(Style::title3(), QFont::DemiBold));
    texts->addWidget(m_title);
    m_time->setObjectName(QStringLiteral("nextMeetingTime"));
    m_time->setWordWrap(true);
    Style::setForeground(m_time, Style::secondaryText);
    texts->addWidget(m_time);
    // Stretch factor 1 gives the texts the spare width, which pushes Join to the right edge.
    row->addWidget(m_texts, 1);

    m_emptySymbol->setObjectName(QStringLiteral("nextMeetingEmptySymbol"));
    Icons::apply(m_emptySymbol, QStringLiteral("calendar.badge.checkmark"), Style::title().pointSizeF(),
                 Style::secondaryText);
    // The empty symbol and texts share the row with the bar and the booking texts. display shows
    // one of the two sets at a time.
    row->addWidget(m_emptySymbol);
    auto *emptyTexts = new QVBoxLayout(m_emptyTexts);
    emptyTexts->setContentsMargins(0, 0, 0, 0);
    emptyTexts->setSpacing(2);
    auto *emptyTitle = plainLabel(EmptyTitle, Style::headline(), m_emptyTexts);
    emptyTitle->setObjectName(QStringLiteral("nextMeetingEmptyTitle"));
    emptyTexts->addWidget(emptyTitle);
    auto *hint = plainLabel(QStringLiteral("New bookings show up here automatically."), Style::callout(), m_emptyTexts);
    Style::setForeground(hint, Style::secondaryText);
    emptyTexts->addWidget(hint);
    row->addWidget(m_emptyTexts, 1);

    m_join->setObjectName(QStringLiteral("nextMeetingJoin"));
    const int vertical = m_compact ? 4 : 8;
    const int horizontal = m_compact ? 10 : 16;
    // Green deep enough for its white title to read.
    const QColor fill = Style::readableOn(Style::green(), Qt::white);
    // Hover darkens the fill by 8% and pressed by 18%. The colours are worked out once, here.
    m_join->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                         " padding: %2px %3px; font-weight: 600; }"
                                         "QPushButton:hover { background: %4; }"
                                         "QPushButton:pressed { background: %5; }")
                              .arg(fill.name(), QString::number(vertical), QString::number(horizontal),
                                   fill.darker(108).name(), fill.darker(118).name()));
    m_join->setIconSize(m_compact ? QSize(14, 14) : QSize(18, 18));
    if (commands) {
        // The shared command holds Ctrl+Shift+J; the button only shows it.
        CommandRegistry::attach(m_join, commands->action(Command::joinNext));
    } else {
        m_join->setToolTip(QStringLiteral("Join Meet"));
        // m_booking is read at click time, so the booking joined is the one set last through
        // setBooking.
        connect(m_join, &QPushButton::clicked, this, [this] {
            if (m_booking)
                m_model->join(*m_booking);
        });
    }
    row->addWidget(m_join, 0, Qt::AlignVCenter);

    // Runs only while the card is on screen: a hidden card (the tray's, a
    // minimised window's) has nothing to keep current.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &NextMeetingCard::redraw);
    // The tick and the timer both end in redraw. Each redraw re-plans the timer.
    connect(m_model, &AppModel::ticked, this, &NextMeetingCard::redraw);
    // Fills the labels at once. The card is not visible yet, so planRedraw leaves the timer
    // stopped.
    redraw();
}

void NextMeetingCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on any time that passed while hidden, and starts the timer cycle again.
    redraw();
}

void NextMeetingCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The model's tick still reaches redraw while the card is hidden. That updates the labels but
    // keeps the timer stopped.
    m_timer->stop();
}

QString NextMeetingCard::timeLine(const Booking &booking)
{
    return DateText::range(DateText::weekdayTime(booking.start), DateText::shortTime(booking.end));
}

void NextMeetingCard::setRedrawInterval(int milliseconds)
{
    m_interval = milliseconds;
    // Takes effect at once, because redraw re-plans the timer with the new interval.
    redraw();
}

void NextMeetingCard::setBooking(const std::optional<Booking> &booking)
{
    // The same booking changes nothing, and the timer keeps its current plan.
    if (booking == m_booking)
        return;
    m_booking = booking;
    redraw();
}

void NextMeetingCard::redraw()
{
    // The content and the look-ahead in planRedraw both count from this one stored moment, so they
    // agree on the time.
    m_drawnAt = m_model->clock().now();
    const Content content = nextMeetingContent(*m_model, m_booking, m_drawnAt);
    display(content);
    planRedraw(content);
}

void NextMeetingCard::planRedraw(const Content &content)
{
    if (!isVisible()) {
        m_timer->stop();
        return;
    }
    // The next re-evaluation counts from this one. While the minute tick
    // runs it redraws the card too, so the card wakes the process itself
    // only when the next re-evaluation would show something new; the later
    // wake is a fallback for a tick that comes late.
    const int interval = m_interval;
    // An example with the default 30000 ms interval and a tick period counting 60000: if the
    // content 30 s from now matches, the timer is set to 60000 + 30000/6 = 65000, so the tick
    // normally redraws first. Otherwise the timer fires in 30000. Starting an active single-shot
    // timer restarts it, so each redraw triggered by a tick pushes the fallback forward.
    const bool sameNext = nextMeetingContent(*m_model, m_booking, m_drawnAt.addMSecs(interval)) == content;
    if (m_model->ticking() && sameNext)
        m_timer->start(int(m_model->tickPeriod().count()) + interval / 6);
    else
        m_timer->start(interval);
}

void NextMeetingCard::display(const Content &content)
{
    // Unchanged content returns before touching any widget, which keeps focus and selection where
    // they are.
    if (m_shown && *m_shown == content)
        return;
    // On the first call, before is a default Content. The flag first still forces every field
    // through, so no widget is left with its constructor state.
    const Content before = m_shown.value_or(Content{});
    const bool first = !m_shown;
    m_shown = content;

    if (first || before.hasBooking != content.hasBooking) {
        m_bar->setVisible(content.hasBooking);
        m_texts->setVisible(content.hasBooking);
        m_emptySymbol->setVisible(!content.hasBooking);
        m_emptyTexts->setVisible(!content.hasBooking);
    }
    if (first || before.countdown != content.countdown) {
        m_countdown->setText(content.countdown.text);
        m_countdown->setProperty("happeningNow", content.countdown.happeningNow);
        // Happening now is shown in green, adjusted to read on the card's own material. It is
        // given as a function of the card rather than as a fixed colour.
        if (content.countdown.happeningNow)
            Style::setForeground(m_countdown, [this](const QWidget *) {
                return Style::readableOn(Style::green(), material(this));
            });
        else
            Style::setForeground(m_countdown, Style::secondaryText);
    }
    if (first || before.title != content.title)
        m_title->setFullText(content.title);
    if (first || before.time != content.time)
        m_time->setText(content.time);
    if (first || before.bar != content.bar)
        static_cast<ColorBar *>(m_bar)->setColor(content.bar);
    if (first || before.joinName != content.joinName)
        m_join->setAccessibleName(content.joinName);
    if (first || before.showJoin != content.showJoin)
        m_join->setVisible(content.showJoin);

}

void NextMeetingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The shape is inset by half a pixel, so the 1 px antialiased border sits on pixel centres
    // instead of being cut at the widget edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QColor window = palette().color(QPalette::Window);
    const QColor fill = material(this);
    painter.fillPath(shape, fill);
    // Opaque, as it shows over the edge pixels (half card, half window): a
    // translucent border is blended across Qt's thread pool on every repaint.
    const QColor underBorder = Style::composite(Style::withAlpha(fill, 0.5), window);
    // The border is the quaternary fill composited over the opaque half-fill, half-window blend,
    // which gives a solid colour.
    painter.setPen(QPen(Style::composite(Style::quaternaryFill(this), underBorder), 1));
    painter.drawPath(shape);
}
