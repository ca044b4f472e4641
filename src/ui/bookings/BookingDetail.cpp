/*
 * Shows one booking in a scrolling pane: a header with type, name, email and status pill, a card
 * of facts, answer and note cards, and a row of actions. shownNow gathers the booking, together
 * with everything the model and the current time derive from it, into a Shown snapshot; refresh
 * compares it with the last one, and apply touches only the widgets whose inputs differ, so a
 * booking update or a canAct change leaves unchanged parts alone. Layout that depends on width
 * runs separately: each resize of the scroll viewport calls fitFacts, which chooses side-by-side
 * or stacked facts, and fitActions, which chooses gaps, icons and direction for the buttons.
 */
#include "ui/bookings/BookingDetail.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "core/logic/IcuText.h"
#include "ui/bookings/BookingActions.h"
#include "ui/bookings/ElidedButton.h"
#include "ui/bookings/WrappedText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Card.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/PageScroll.h"
#include "ui/components/Icons.h"
#include "ui/components/Pill.h"
#include "ui/components/ServiceText.h"
#include "ui/components/StatusLabel.h"
#include "ui/components/Style.h"
#include "ui/components/TypeDot.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace {

// Rows of the facts grid, in order; placeFacts loops from whenRow to bookedRow, so the values must
// stay consecutive.
enum FactRow { whenRow, theirTimeRow, meetRow, bookedRow };

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps names and titles from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

ElidedLabel *elidedLabel(const QString &name, QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setObjectName(name);
    return label;
}

// A fact's label: its symbol and title, secondary.
QWidget *factLabel(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *box = new QWidget(parent);
    // placeFacts later changes this layout's top margin when facts stack, so the label keeps a
    // layout of its own.
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(box);
    Decorative::mark(icon); // before any text: screen readers may already be asking
    Icons::apply(icon, symbol, Style::body().pointSizeF(), Style::secondaryText);
    auto *text = plainLabel(title, box);
    Style::setForeground(text, Style::secondaryText);
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch();
    return box;
}

// Between the action buttons when the pane is too narrow for the usual gap.
constexpr int closeSpacing = 8;

QPushButton *actionButton(const QString &title, const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(Icons::icon(symbol), title, parent);
    button->setObjectName(name);
    return button;
}

// The zone in brackets at the end stays on one line: a narrow pane wraps
// before "(Europe/Oslo)", never inside it. A zone too long for a line of its
// own breaks after a slash, never inside a name.
QString unbroken(const QString &theirTime, bool atSlashes = false)
{
    // Only the last " (" counts, and text without one comes back unchanged. Example: in "Mar 4,
    // 3:00 PM (America/New York)" the part from "(" gets its space made non-breaking and, without
    // atSlashes, a word joiner after the slash, leaving no break point inside the brackets.
    const qsizetype open = theirTime.lastIndexOf(QLatin1String(" ("));
    if (open < 0)
        return theirTime;
    QString zone = theirTime.mid(open + 1);
    zone.replace(QLatin1Char(' '), QChar(0x00A0));
    if (!atSlashes)
        zone.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    return theirTime.left(open + 1) + zone;
}

QString zoneOf(const QString &theirTime)
{
    const qsizetype open = theirTime.lastIndexOf(QLatin1String(" ("));
    // Includes the opening bracket, the same span unbroken treats as the zone.
    return open < 0 ? QString() : theirTime.mid(open + 1);
}

// The lines `text` takes at `width` broken between words only; the most
// there are when a word alone is wider.
int wordLines(const QString &text, const QFont &font, int width)
{
    // Counts the lines, but returns INT_MAX once any line's natural width exceeds width, that is
    // when a word alone overflows, so callers comparing the count treat such text as not fitting.
    // Two short words that fit side by side give 1.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int count = 0;
    bool whole = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0, width));
        whole = whole && line.naturalTextWidth() <= width;
        ++count;
    }
    layout.endLayout();
    return whole ? count : std::numeric_limits<int>::max();
}

template <typename T>
void setShown(T *widget, bool shown)
{
    // isHidden() equal to shown means the widget is in the opposite state, so setVisible runs only
    // on a real change.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

} // namespace

BookingDetail::BookingDetail(AppModel *model, const Booking &b, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_booking(b)
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("bookingDetail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageScroll::prepare(m_scroll);
    layout->addWidget(m_scroll);

    build();
    // The cancel button answers the destroy-booking command when a registry is given.
    if (commands)
        commands->claim(Command::destroyBooking, m_cancel);
    // The first snapshot is stored before apply, so old and new are the same object here; first
    // makes every field count as changed.
    m_shown = shownNow();
    apply(m_shown, true);
    // canAct is part of the snapshot, so its change goes through the same comparison.
    connect(model, &AppModel::canActChanged, this, &BookingDetail::refresh);
}

void BookingDetail::setBooking(const Booking &b)
{
    m_booking = b;
    // Rebuilding the snapshot means only the parts of the new booking that differ are redrawn.
    refresh();
}

void BookingDetail::refresh()
{
    Shown shown = shownNow();
    // apply reads m_shown as the previous snapshot, so the new one is stored only after it.
    if (shown == m_shown)
        return;
    apply(shown, false);
    m_shown = std::move(shown);
}

BookingDetail::Shown BookingDetail::shownNow() const
{
    // Status, actions and the booked text depend on this time, so the same booking can give a
    // different snapshot later.
    const QDateTime now = m_model->clock().now();
    Shown s;
    s.booking = m_booking;
    s.typeTitle = m_model->typeTitle(m_booking.type);
    s.color = m_model->color(m_booking.type);
    s.actions = BookingMenu::detailActions(m_booking, now);
    s.canAct = m_model->canAct();
    if (const auto label = statusLabel(m_booking, now)) {
        s.status = label->text;
        s.statusColor = label->color;
    }
    // Without a creation time, booked stays empty and apply hides that row.
    if (const std::optional<QDateTime> &created = m_booking.created())
        s.booked = DateText::relative(*created, now);
    return s;
}

void BookingDetail::openConfirmation()
{
    // While the last confirmation is still held, another click on Cancel opens no second one.
    if (m_confirmation)
        return;
    m_confirmation = BookingActions::confirmCancel(m_model, m_booking, this);
}

QString BookingDetail::whenText(const Booking &b, const QLocale &locale)
{
    // ICU skeleton for the start: full weekday, full month, day, and the locale's hour with
    // minutes; DateText::range joins it to the end's short time.
    return DateText::range(DateText::fromSkeleton(b.start, QStringLiteral("EEEEMMMMdjmm"), locale),
                           DateText::shortTime(b.end, locale));
}

QString BookingDetail::theirTime(const Booking &b, const QLocale &locale)
{
    // An empty or unknown tz falls back to the system zone, so the text still ends in a bracketed
    // zone id.
    QTimeZone zone(b.tz.toUtf8());
    if (b.tz.isEmpty() || !zone.isValid())
        zone = QTimeZone::systemTimeZone();
    QString id = QString::fromUtf8(zone.id());
    // Underscores become spaces for reading; unbroken then keeps those spaces from breaking.
    id.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Month abbreviation, day and short time: a medium date without the year.
    return DateText::fromSkeleton(b.start, QStringLiteral("MMMdjmm"), locale, zone) + QStringLiteral(" (") + id +
           QStringLiteral(")");
}

void BookingDetail::build()
{
    // The page is built off-screen and handed to the scroll area at the end, once every child
    // exists.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("bookingDetailContent"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(16);

    // Header: the names column gives way before the pill does.
    auto *header = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    auto *typeRow = new QHBoxLayout;
    m_dot = new TypeDot(QColor(), 11, content);
    Decorative::mark(m_dot);
    typeRow->addWidget(m_dot);
    m_type = elidedLabel(QStringLiteral("detailType"), content);
    m_type->setFont(Style::callout());
    Style::setForeground(m_type, Style::secondaryText);
    typeRow->addWidget(m_type, 1);
    names->addLayout(typeRow);
    m_name = new WrappedText(content);
    m_name->setObjectName(QStringLiteral("detailName"));
    m_name->setFont(Style::weighted(Style::largeTitle(), QFont::Bold));
    names->addWidget(m_name);
    m_email = new WrappedText(content);
    m_email->setObjectName(QStringLiteral("detailEmail"));
    Style::setForeground(m_email, Style::secondaryText);
    names->addWidget(m_email);
    header->addLayout(names, 1);
    m_pill = new Pill(QString(), QColor(), content);
    m_pill->setObjectName(QStringLiteral("detailStatus"));
    m_pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(m_pill, 0, Qt::AlignTop);
    stack->addLayout(header);

    // Facts: wrapped to the width they have; the link cut in the middle.
    auto *facts = new Card(content);
    facts->setObjectName(QStringLiteral("factsCard"));
    m_facts = new QGridLayout(facts);
    m_facts->setContentsMargins(0, 0, 0, 0); // the card brings its padding
    m_facts->setHorizontalSpacing(14);
    m_facts->setVerticalSpacing(8);
    m_facts->setColumnStretch(1, 1);
    // Titles and values are kept by row so placeFacts can move them between two-column and stacked
    // placement.
    auto addFact = [&](int row, const QString &title, const QString &symbol, QWidget *value) {
        m_factTitles.at(row) = factLabel(title, symbol, facts);
        m_factValues.at(row) = value;
    };
    // Facts wrap on a narrow pane rather than lose their end.
    constexpr int everyLine = std::numeric_limits<int>::max();
    m_when = elidedLabel(QStringLiteral("factWhen"), facts);
    m_when->setMaximumLines(everyLine);
    addFact(whenRow, tr("When"), QStringLiteral("clock"), m_when);
    m_theirTime = elidedLabel(QStringLiteral("factTheirTime"), facts);
    m_theirTime->setMaximumLines(everyLine);
    addFact(theirTimeRow, tr("Their time"), QStringLiteral("globe"), m_theirTime);
    m_meet = new ElidedButton(QString(), facts);
    m_meet->setObjectName(QStringLiteral("factMeet"));
    m_meet->setFlat(true);
    // Cut in the middle: the address's host and its end both stay in sight.
    m_meet->setElideMode(Qt::ElideMiddle);
    m_meet->setCursor(Qt::PointingHandCursor);
    // Ignored horizontally, so a long address cannot widen the pane; it is cut instead.
    m_meet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont underlined = m_meet->font();
    underlined.setUnderline(true);
    m_meet->setFont(underlined);
    AccessibleRole::makeLink(m_meet);
    // Opened only through the model, which takes http(s) addresses alone.
    connect(m_meet, &QPushButton::clicked, this, [this] { m_model->join(m_booking); });
    addFact(meetRow, tr("Meet"), QStringLiteral("video"), m_meet);
    m_booked = elidedLabel(QStringLiteral("factBooked"), facts);
    m_booked->setMaximumLines(everyLine);
    addFact(bookedRow, tr("Booked"), QStringLiteral("sparkles"), m_booked);
    // Starts side by side; the viewport's resizes decide whether to stack.
    placeFacts(false);
    stack->addWidget(facts);

    // Answers: rows are filled when the answers change.
    auto *answersCard = new Card(content);
    m_answersCard = answersCard;
    m_answersCard->setObjectName(QStringLiteral("answersCard"));
    auto *answersColumn = new QVBoxLayout(m_answersCard);
    answersColumn->setContentsMargins(0, 0, 0, 0);
    answersColumn->setSpacing(8);
    auto *answersTitle = plainLabel(tr("Answers"), m_answersCard);
    answersTitle->setFont(Style::headline());
    answersColumn->addWidget(answersTitle);
    m_answers = new QVBoxLayout;
    m_answers->setSpacing(8);
    answersColumn->addLayout(m_answers);
    // Rows are keyed by answer position, not by question.
    m_answerRows = KeyedChildren<qsizetype, QWidget>(m_answers);
    stack->addWidget(m_answersCard);

    // Notes.
    auto *notesCard = new Card(content);
    m_notesCard = notesCard;
    m_notesCard->setObjectName(QStringLiteral("notesCard"));
    auto *notesColumn = new QVBoxLayout(m_notesCard);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(6);
    auto *notesTitle = plainLabel(tr("Notes"), m_notesCard);
    notesTitle->setFont(Style::headline());
    notesColumn->addWidget(notesTitle);
    m_notes = new WrappedText(m_notesCard);
    m_notes->setObjectName(QStringLiteral("notesText"));
    notesColumn->addWidget(m_notes);
    stack->addWidget(m_notesCard);

    // Actions.
    auto *actions = new QBoxLayout(QBoxLayout::LeftToRight);
    m_actions = actions;
    m_join = actionButton(tr("Join Meet"), QStringLiteral("video.fill"), QStringLiteral("joinButton"), content);
    Style::makeFilled(m_join, Style::green());
    connect(m_join, &QPushButton::clicked, this, [this] { m_model->join(m_booking); });
    actions->addWidget(m_join);
    m_reschedule = actionButton(tr("Reschedule\u2026"), QStringLiteral("arrow.triangle.2.circlepath"),
                                QStringLiteral("rescheduleButton"), content);
    m_reschedule->setToolTip(tr("Copies a message with your booking link so they can pick a new time"));
    connect(m_reschedule, &QPushButton::clicked, this, [this] { m_model->rescheduleMessage(m_booking); });
    actions->addWidget(m_reschedule);
    m_cancel = actionButton(tr("Cancel"), QStringLiteral("xmark.circle"), QStringLiteral("cancelButton"), content);
    // Heard alone, "Cancel" is every dialog's way out, not the end of this booking.
    m_cancel->setAccessibleName(tr("Cancel Booking"));
    connect(m_cancel, &QPushButton::clicked, this, &BookingDetail::openConfirmation);
    actions->addWidget(m_cancel);
    m_noShow = new QCheckBox(tr("No-show"), content);
    m_noShow->setObjectName(QStringLiteral("noShowSwitch"));
    connect(m_noShow, &QCheckBox::toggled, this, [this](bool on) {
        m_model->setNoShow(m_booking, on);
        // The mark changes once the refreshed booking arrives.
        const QSignalBlocker block(m_noShow);
        // The click is undone at once and the check is restored from the snapshot, so the box
        // shows the snapshot's mark until apply sets it from the updated booking.
        m_noShow->setChecked(m_shown.booking.noShow.value_or(false));
    });
    actions->addWidget(m_noShow);
    // Run once here for the starting palette; changeEvent repeats both on later palette changes.
    tuneSwitch();
    tuneColors();
    for (QWidget *w : {static_cast<QWidget *>(m_join), static_cast<QWidget *>(m_reschedule),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_noShow)})
        actions->setAlignment(w, Qt::AlignLeft);
    actions->addStretch();
    stack->addLayout(actions);
    stack->addStretch();

    m_scroll->setWidget(content);
    // Available width comes from the viewport, not this widget, so the viewport's resizes drive
    // fitFacts and fitActions.
    m_scroll->viewport()->installEventFilter(this);
}

bool BookingDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        fitFacts();
        fitActions();
    }
    // The event still goes on to the viewport.
    return QWidget::eventFilter(watched, event);
}

void BookingDetail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        tuneSwitch();
        tuneColors();
    }
}

void BookingDetail::fitFacts()
{
    const QMargins page = m_scroll->widget()->layout()->contentsMargins();
    const QMargins card = m_facts->parentWidget()->contentsMargins();
    // The viewport width less the page's and the card's side margins.
    const int across = m_scroll->viewport()->width() - page.left() - page.right() - card.left() - card.right();
    int titles = 0;
    for (QWidget *title : m_factTitles) {
        if (!title->isHidden())
            titles = std::max(titles, title->sizeHint().width());
    }
    // Room for values next to the widest shown title: across 300 with a widest title of 90 and the
    // grid's 14 spacing leaves 196.
    const int beside = across - titles - m_facts->horizontalSpacing();
    const QString zoneWhole = unbroken(m_theirTimeText);
    const auto reads = [beside](const ElidedLabel *fact, const QString &text) {
        return fact->isHidden() || wordLines(text, fact->font(), beside) <= 2;
    };
    // Facts stack when any shown fact would need more than two lines beside the titles; hidden
    // facts never force it. The zone is measured in its unbreakable form.
    const bool stacked = !(reads(m_when, m_when->fullText()) && reads(m_theirTime, zoneWhole) &&
                           reads(m_booked, m_booked->fullText()));
    const int room = stacked ? across : beside;
    // In the room just chosen, the bracketed zone stays unbreakable if it fits on one line;
    // otherwise the slashes become break points so it can wrap without splitting a name.
    const bool zoneFits = wordLines(zoneOf(zoneWhole), m_theirTime->font(), room) == 1;
    const QString theirTime = zoneFits ? zoneWhole : unbroken(m_theirTimeText, true);
    if (m_theirTime->fullText() != theirTime) {
        // The accessible name keeps the plain text, free of non-breaking spaces and joiners.
        m_theirTime->setFullText(theirTime);
        m_theirTime->setAccessibleName(m_theirTimeText);
    }
    if (stacked != m_factsStacked)
        placeFacts(stacked);
}

void BookingDetail::placeFacts(bool stacked)
{
    // Stacked, each value sits 2 under its title and each title after the first gets 6 more on
    // top, so facts stay 8 apart as they are in two columns.
    m_factsStacked = stacked;
    // Under its title a value sits close to it, and the next fact a little apart.
    constexpr int apart = 8;
    constexpr int close = 2;
    m_facts->setVerticalSpacing(stacked ? close : apart);
    for (int row = whenRow; row <= bookedRow; ++row) {
        QWidget *title = m_factTitles.at(row);
        QWidget *value = m_factValues.at(row);
        m_facts->removeWidget(title);
        m_facts->removeWidget(value);
        title->layout()->setContentsMargins(0, stacked && row != whenRow ? apart - close : 0, 0, 0);
        if (stacked) {
            // Stacked, fact n takes grid rows 2n and 2n + 1 across both columns: theirTimeRow's
            // title goes to row 2 and its value to row 3.
            m_facts->addWidget(title, 2 * row, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
            m_facts->addWidget(value, 2 * row + 1, 0, 1, 2);
        } else {
            m_facts->addWidget(title, row, 0, Qt::AlignLeft | Qt::AlignTop);
            m_facts->addWidget(value, row, 1);
        }
    }
}

void BookingDetail::tuneColors()
{
    // Red and link blue deepened (or lightened) until they read on this window.
    Style::setForeground(m_cancel, Style::destructiveText(this));
    // Unavailable, it reads as any unavailable button does, not as a live red one.
    QPalette cancel = m_cancel->palette();
    // The disabled text takes the window's disabled colour, so the red foreground set above does
    // not show on an unavailable button.
    cancel.setColor(QPalette::Disabled, QPalette::ButtonText,
                    palette().color(QPalette::Disabled, QPalette::ButtonText));
    m_cancel->setPalette(cancel);
    // Forced, because the icons were drawn in the old palette's colours even when their shown
    // state is unchanged.
    showActionIcons(m_actionIcons, true);
    m_meet->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
                              .arg(Style::linkText(this).name()));
}

void BookingDetail::tuneSwitch()
{
    QPalette p = palette();
    const QColor window = p.color(QPalette::Window);
    // Lightness below 128 counts as a dark window; its text colour then draws the outline and a
    // lighter shade of the window fills the box.
    if (window.lightness() < 128) {
        // Styles draw the box's outline a shade darker than the window and
        // fill it with the base colour: on a dark window both vanish.
        p.setColor(QPalette::Window, p.color(QPalette::WindowText));
        p.setColor(QPalette::Base, window.lighter(170));
    }
    m_noShow->setPalette(p);
}

void BookingDetail::fitActions()
{
    // The style's gap between the buttons, or the close one.
    const auto needed = [this](int spacing) {
        // The sum of the visible controls' size hints plus one gap between each neighbouring pair.
        int width = 0;
        int shown = 0;
        for (QWidget *w : {static_cast<QWidget *>(m_join), static_cast<QWidget *>(m_reschedule),
                           static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_noShow)}) {
            if (w->isHidden())
                continue;
            width += w->sizeHint().width();
            ++shown;
        }
        return width + std::max(0, shown - 1) * spacing;
    };
    const QMargins margins = m_scroll->widget()->layout()->contentsMargins();
    const int room = m_scroll->viewport()->width() - margins.left() - margins.right();
    // The layout's own gap, read before it is ever changed.
    if (m_usualSpacing < 0)
        m_usualSpacing = std::max(closeSpacing, m_actions->spacing());
    const int usual = m_usualSpacing;
    // Short of room the buttons close up first, then the symbols go; the
    // titles and the one row stay.
    showActionIcons(true);
    int spacing = usual;
    // Four controls hinting 400 together with a usual gap of 12 need 436; in a room of 430 the
    // close gap gives 424, and they stay in one row with icons.
    bool fits = needed(spacing) <= room;
    if (!fits) {
        spacing = closeSpacing;
        fits = needed(spacing) <= room;
    }
    if (!fits) {
        showActionIcons(false);
        fits = needed(spacing) <= room;
    }
    if (m_actions->spacing() != spacing)
        m_actions->setSpacing(spacing);
    // When even the iconless row with close gaps is too wide, the controls go one under another.
    const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_actions->direction() != direction)
        m_actions->setDirection(direction);
}

void BookingDetail::showActionIcons(bool shown, bool force)
{
    // force redraws the icons when only the colours changed.
    if (shown == m_actionIcons && !force)
        return;
    m_actionIcons = shown;
    // The join icon is white for the green filled button; the cancel icon takes the same red as
    // its text.
    m_join->setIcon(shown ? Icons::icon(QStringLiteral("video.fill"), Qt::white) : QIcon());
    m_reschedule->setIcon(shown ? Icons::icon(QStringLiteral("arrow.triangle.2.circlepath")) : QIcon());
    m_cancel->setIcon(shown ? Icons::icon(QStringLiteral("xmark.circle"), Style::destructiveText(this)) : QIcon());
}

void BookingDetail::fillAnswers(const QList<Answer> &answers)
{
    // Keys 0 to n - 1, so rows are reused by position and each answer's text is set afresh.
    QList<qsizetype> positions; // every answer, in order, even a repeated question
    for (qsizetype i = 0; i < answers.size(); ++i)
        positions.append(i);
    m_answerRows.sync(
        positions,
        [this](qsizetype) {
            auto *pair = new QWidget(m_answersCard);
            auto *column = new QVBoxLayout(pair);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(2);
            auto *q = new WrappedText(pair, false);
            q->setFont(Style::caption());
            Style::setForeground(q, Style::secondaryText);
            column->addWidget(q);
            column->addWidget(new WrappedText(pair));
            return pair;
        },
        [&answers](QWidget *pair, qsizetype i) {
            QLayout *column = pair->layout();
            // Item 0 is the question and item 1 the answer, the order the factory above adds them
            // in.
            static_cast<WrappedText *>(column->itemAt(0)->widget())->setText(answers.at(i).q);
            static_cast<WrappedText *>(column->itemAt(1)->widget())->setText(answers.at(i).a);
        });
}

void BookingDetail::apply(const Shown &shown, bool first)
{
    const Shown &old = m_shown;
    const Booking &b = shown.booking;
    const Booking &was = old.booking;
    // first makes every comparison true; otherwise a widget is touched only when its input
    // differs.
    auto changed = [first](const auto &now, const auto &before) { return first || !(now == before); };

    if (changed(shown.color, old.color))
        m_dot->setColor(HexColor::fromHex(shown.color));
    if (changed(shown.typeTitle, old.typeTitle))
        m_type->setFullText(shown.typeTitle);
    if (changed(b.name, was.name))
        m_name->setText(b.name);
    if (changed(b.email, was.email))
        m_email->setText(b.email);
    if (changed(shown.status, old.status) || changed(shown.statusColor, old.statusColor)) {
        m_pill->setText(shown.status);
        m_pill->setTint(shown.statusColor);
        // The pill is hidden when there is no status text.
        setShown(m_pill, !shown.status.isEmpty());
    }

    if (changed(b.start, was.start) || changed(b.end, was.end))
        m_when->setFullText(whenText(b));
    if (changed(b.start, was.start) || changed(b.tz, was.tz)) {
        m_theirTimeText = theirTime(b);
        m_theirTime->setFullText(unbroken(m_theirTimeText));
        // The screen-reader name and fitFacts both use m_theirTimeText, the form without joiners.
        m_theirTime->setAccessibleName(m_theirTimeText);
    }
    if (changed(b.meet, was.meet)) {
        // The row shows only when meetURL yields a URL; the text shown is the stored meet string
        // itself.
        const bool link = b.meetURL().has_value();
        m_meet->setFullText(link ? *b.meet : QString());
        ServiceText::setToolTip(m_meet, link ? *b.meet : QString());
        setShown(m_meet, link);
        setShown(m_factTitles.at(meetRow), link);
    }
    if (changed(shown.booked, old.booked) || changed(b.created().has_value(), was.created().has_value())) {
        m_booked->setFullText(shown.booked);
        setShown(m_booked, b.created().has_value());
        setShown(m_factTitles.at(bookedRow), b.created().has_value());
    }
    // The first pass leaves fitting to the viewport's resize events; later passes re-fit because
    // new text can need more lines.
    if (!first)
        fitFacts();

    if (changed(b.answers(), was.answers())) {
        // A missing list and an empty one both hide the card.
        const bool any = b.answers() && !b.answers()->isEmpty();
        fillAnswers(any ? *b.answers() : QList<Answer>{});
        setShown(m_answersCard, any);
    }
    if (changed(b.notes(), was.notes())) {
        const bool any = b.notes() && !b.notes()->isEmpty();
        m_notes->setText(any ? *b.notes() : QString());
        setShown(m_notesCard, any);
    }

    if (changed(shown.actions, old.actions)) {
        setShown(m_join, shown.actions.join);
        setShown(m_reschedule, shown.actions.changes);
        setShown(m_cancel, shown.actions.changes);
        setShown(m_noShow, shown.actions.noShow);
        // Visibility changed, so the row's width is measured again.
        fitActions();
    }
    if (changed(shown.canAct, old.canAct)) {
        // Only cancel and no-show follow canAct; join and reschedule keep their state.
        m_cancel->setEnabled(shown.canAct);
        m_noShow->setEnabled(shown.canAct);
    }
    // A missing no-show flag counts as false, so going from none to false is no change; signals
    // are blocked so setting the box sends no no-show edit back to the model.
    if (changed(b.noShow.value_or(false), was.noShow.value_or(false))) {
        const QSignalBlocker block(m_noShow);
        m_noShow->setChecked(b.noShow.value_or(false));
    }
}
