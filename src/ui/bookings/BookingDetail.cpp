#include "ui/bookings/BookingDetail.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "core/logic/IcuText.h"
#include "ui/bookings/BookingActions.h"
#include "ui/components/Card.h"
#include "ui/components/Icons.h"
#include "ui/components/Pill.h"
#include "ui/components/StatusLabel.h"
#include "ui/components/Style.h"
#include "ui/components/TypeDot.h"
#include "ui/components/ViewColor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <unicode/reldatefmt.h>

#include <memory>

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent, bool selectable = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// A fact's label: its symbol and title, secondary.
QWidget *factLabel(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(box);
    Icons::apply(icon, symbol, Style::body().pointSizeF(), Style::secondaryText(parent));
    auto *text = plainLabel(title, box);
    text->setWordWrap(false);
    Style::setForeground(text, Style::secondaryText(parent));
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch();
    return box;
}

QPushButton *actionButton(const QString &title, const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(Icons::icon(symbol), title, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

BookingDetail::BookingDetail(AppModel *model, const Booking &b, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_booking(b)
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("bookingDetail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);

    // Command-Delete on the platform that has it; Ctrl+Backspace here.
    auto *cancelKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace), this);
    cancelKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancelKey, &QShortcut::activated, this, [this] {
        if (m_shown.actions.changes)
            openConfirmation();
    });

    m_shown = shownNow();
    build(m_shown);
}

void BookingDetail::setBooking(const Booking &b)
{
    m_booking = b;
    refresh();
}

void BookingDetail::refresh()
{
    Shown shown = shownNow();
    if (shown == m_shown)
        return;
    m_shown = std::move(shown);
    build(m_shown);
}

BookingDetail::Shown BookingDetail::shownNow() const
{
    const QDateTime now = m_model->clock().now();
    Shown s;
    s.booking = m_booking;
    s.typeTitle = m_model->typeTitle(m_booking.type);
    s.color = m_model->color(m_booking.type);
    s.actions = BookingMenu::detailActions(m_booking, now);
    if (const auto label = statusLabel(m_booking, now))
        s.status = label->text;
    if (m_booking.created)
        s.booked = relativeText(*m_booking.created, now);
    return s;
}

void BookingDetail::openConfirmation()
{
    if (m_confirmation)
        return;
    m_confirmation = BookingActions::confirmCancel(m_model, m_booking, this);
}

QString BookingDetail::whenText(const Booking &b, const QLocale &locale)
{
    return DateText::range(DateText::fromSkeleton(b.start, QStringLiteral("EEEEMMMMdjmm"), locale),
                           DateText::shortTime(b.end, locale));
}

QString BookingDetail::theirTime(const Booking &b, const QLocale &locale)
{
    QTimeZone zone(b.tz.toUtf8());
    if (b.tz.isEmpty() || !zone.isValid())
        zone = QTimeZone::systemTimeZone();
    QString id = QString::fromUtf8(zone.id());
    id.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Month abbreviation, day and short time: a medium date without the year.
    return DateText::fromSkeleton(b.start, QStringLiteral("MMMdjmm"), locale, zone) + QStringLiteral(" (") + id +
           QStringLiteral(")");
}

QString BookingDetail::relativeText(const QDateTime &moment, const QDateTime &now, const QLocale &locale)
{
    const qint64 seconds = now.secsTo(moment);
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    double value = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    const QDate from = now.toLocalTime().date();
    const QDate to = moment.toLocalTime().date();
    const qint64 days = from.daysTo(to);
    if (magnitude < 60) {
        value = double(seconds);
    } else if (magnitude < 3600) {
        value = double(seconds / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (magnitude < 86400 && days == 0) {
        value = double(seconds / 3600);
        unit = UDAT_REL_UNIT_HOUR;
    } else if (std::abs(days) < 7) {
        value = double(days == 0 ? (seconds < 0 ? -1 : 1) : days);
        unit = UDAT_REL_UNIT_DAY;
    } else if (std::abs(days) < 30) {
        value = double(days / 7);
        unit = UDAT_REL_UNIT_WEEK;
    } else if (std::abs(days) < 365) {
        value = double(days / 30);
        unit = UDAT_REL_UNIT_MONTH;
    } else {
        value = double(days / 365);
        unit = UDAT_REL_UNIT_YEAR;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(IcuText::locale(locale), nullptr,
                                             UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    formatter.format(value, unit, out, status);
    if (U_FAILURE(status))
        return {};
    return IcuText::fromIcu(out);
}

void BookingDetail::build(const Shown &shown)
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const Booking &b = shown.booking;
    const QDateTime now = m_model->clock().now();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("bookingDetailContent"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(16);

    // Header.
    auto *header = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new TypeDot(viewColor(shown.color), 11, content));
    auto *typeTitle = plainLabel(shown.typeTitle, content);
    typeTitle->setObjectName(QStringLiteral("detailType"));
    typeTitle->setFont(Style::callout());
    Style::setForeground(typeTitle, Style::secondaryText(this));
    typeRow->addWidget(typeTitle, 1);
    names->addLayout(typeRow);
    auto *name = plainLabel(b.name, content, true);
    name->setObjectName(QStringLiteral("detailName"));
    name->setFont(Style::weighted(Style::largeTitle(), QFont::Bold));
    names->addWidget(name);
    auto *email = plainLabel(b.email, content, true);
    email->setObjectName(QStringLiteral("detailEmail"));
    Style::setForeground(email, Style::secondaryText(this));
    names->addWidget(email);
    header->addLayout(names, 1);
    if (const auto label = statusLabel(b, now)) {
        auto *pill = new Pill(label->text, label->color, content);
        pill->setObjectName(QStringLiteral("detailStatus"));
        header->addWidget(pill, 0, Qt::AlignTop);
    }
    stack->addLayout(header);

    // Facts.
    auto *facts = new Card(content);
    facts->setObjectName(QStringLiteral("factsCard"));
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 0, 0, 0); // the card brings its padding
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto addFact = [&](const QString &title, const QString &symbol, QWidget *value, const QString &objectName) {
        value->setObjectName(objectName);
        grid->addWidget(factLabel(title, symbol, facts), row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, 1);
        ++row;
    };
    addFact(tr("When"), QStringLiteral("clock"), plainLabel(whenText(b), facts, true), QStringLiteral("factWhen"));
    addFact(tr("Their time"), QStringLiteral("globe"), plainLabel(theirTime(b), facts, true),
            QStringLiteral("factTheirTime"));
    if (b.meetURL()) {
        auto *link = new QPushButton(facts);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(*b.meet);
        // A button reads "&" as a mnemonic: the address is shown as it stands.
        link->setText(link->fontMetrics().elidedText(*b.meet, Qt::ElideRight, 320).replace(QLatin1Char('&'),
                                                                                            QStringLiteral("&&")));
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: palette(link); }"));
        // Opened only through the model, which takes http(s) addresses alone.
        connect(link, &QPushButton::clicked, this, [this] { m_model->join(m_booking); });
        addFact(tr("Meet"), QStringLiteral("video"), link, QStringLiteral("factMeet"));
    }
    if (b.created)
        addFact(tr("Booked"), QStringLiteral("sparkles"), plainLabel(shown.booked, facts),
                QStringLiteral("factBooked"));
    stack->addWidget(facts);

    // Answers.
    if (b.answers && !b.answers->isEmpty()) {
        auto *card = new Card(content);
        card->setObjectName(QStringLiteral("answersCard"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto *title = plainLabel(tr("Answers"), card);
        title->setFont(Style::headline());
        col->addWidget(title);
        for (const Answer &answer : *b.answers) { // every answer, in order, even a repeated question
            auto *pair = new QVBoxLayout;
            pair->setSpacing(2);
            auto *q = plainLabel(answer.q, card);
            q->setFont(Style::caption());
            Style::setForeground(q, Style::secondaryText(this));
            pair->addWidget(q);
            pair->addWidget(plainLabel(answer.a, card, true));
            col->addLayout(pair);
        }
        stack->addWidget(card);
    }

    // Notes.
    if (b.notes && !b.notes->isEmpty()) {
        auto *card = new Card(content);
        card->setObjectName(QStringLiteral("notesCard"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        auto *title = plainLabel(tr("Notes"), card);
        title->setFont(Style::headline());
        col->addWidget(title);
        auto *notes = plainLabel(*b.notes, card, true);
        notes->setObjectName(QStringLiteral("notesText"));
        col->addWidget(notes);
        stack->addWidget(card);
    }

    // Actions.
    auto *actions = new QHBoxLayout;
    if (shown.actions.join) {
        auto *join = actionButton(tr("Join Meet"), QStringLiteral("video.fill"), QStringLiteral("joinButton"), content);
        join->setIcon(Icons::icon(QStringLiteral("video.fill"), Qt::white));
        join->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                           "padding: 5px 12px; font-weight: 600; }")
                                .arg(Style::green().name()));
        connect(join, &QPushButton::clicked, this, [this] { m_model->join(m_booking); });
        actions->addWidget(join);
    }
    if (shown.actions.changes) {
        auto *reschedule = actionButton(tr("Reschedule\u2026"), QStringLiteral("arrow.triangle.2.circlepath"),
                                        QStringLiteral("rescheduleButton"), content);
        reschedule->setToolTip(tr("Copies a message with your booking link so they can pick a new time"));
        connect(reschedule, &QPushButton::clicked, this, [this] { m_model->rescheduleMessage(m_booking); });
        actions->addWidget(reschedule);
        auto *cancel = actionButton(tr("Cancel"), QStringLiteral("xmark.circle"), QStringLiteral("cancelButton"), content);
        cancel->setIcon(Icons::icon(QStringLiteral("xmark.circle"), Style::red()));
        Style::setForeground(cancel, Style::red());
        connect(cancel, &QPushButton::clicked, this, &BookingDetail::openConfirmation);
        actions->addWidget(cancel);
    }
    if (shown.actions.noShow) {
        auto *noShow = new QCheckBox(tr("No-show"), content);
        noShow->setObjectName(QStringLiteral("noShowSwitch"));
        const bool marked = b.noShow.value_or(false);
        noShow->setChecked(marked);
        connect(noShow, &QCheckBox::toggled, this, [this, noShow, marked](bool on) {
            m_model->setNoShow(m_booking, on);
            // The mark changes once the refreshed booking arrives.
            const QSignalBlocker block(noShow);
            noShow->setChecked(marked);
        });
        actions->addWidget(noShow);
    }
    actions->addStretch();
    stack->addLayout(actions);
    stack->addStretch();

    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}
