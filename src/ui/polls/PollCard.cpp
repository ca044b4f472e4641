/*
 * Builds one poll card: a header with the elided title and the length, one row per proposed time,
 * a voters line and Copy Link, Open and Delete buttons. The constructor and setPoll fill the same
 * labels and both end in updateRows, which keeps the option rows keyed by start time and sets each
 * row's bar, count and accessible name against the poll's top count. Copy Link and Open build the
 * address from the model's base URL and the poll id; Delete only emits deleteRequested for the
 * owning page. optionRows hands out the parts of each row widget.
 */
#include "ui/polls/PollCard.h"

#include "app/AppModel.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/polls/PollsLogic.h"
#include "ui/polls/VoteBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A footer button with text, an icon looked up by symbol name, the callout font and a pointing
// cursor, parented to the card.
QPushButton *smallButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setIcon(Icons::icon(symbol));
    button->setFont(Style::callout());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One proposed time: date, vote bar, count.
class OptionRowWidget : public QWidget {
public:
    // A row is built for one start time and keeps that date text; only its bar, count and
    // accessible name change afterwards, through updateRows.
    OptionRowWidget(const QDateTime &start, QWidget *parent)
        : QWidget(parent)
    {
        parts.start = start;
        parts.row = this;
        setObjectName(QStringLiteral("pollOption"));
        // "Fri, Dec 18, 9:00 AM, 2" once, not again by the date and the count.
        AccessibleRole::combine(this, QAccessible::StaticText);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        parts.date = new QLabel(this);
        parts.date->setTextFormat(Qt::PlainText);
        parts.date->setFont(Style::callout());
        parts.date->setFixedWidth(150);
        parts.date->setText(PollsLogic::optionText(start));
        layout->addWidget(parts.date);
        parts.bar = new VoteBar(this);
        layout->addWidget(parts.bar, 1);
        parts.count = new QLabel(this);
        parts.count->setTextFormat(Qt::PlainText);
        parts.count->setFont(Style::callout());
        parts.count->setFixedWidth(22);
        parts.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(parts.count);
    }

    // All pointers here are children of this row (row is the row itself), so they live exactly as
    // long as it does.
    PollCard::OptionRow parts;
};

} // namespace

PollCard::PollCard(AppModel *model, const Poll &poll, QWidget *parent)
    : Card(parent)
    , m_model(model)
    , m_poll(poll)
    , m_title(new ElidedLabel(this))
    , m_minutes(new QLabel(this))
    , m_options(new QVBoxLayout)
    , m_voters(new QLabel(this))
    , m_trash(new QPushButton(this))
{
    setObjectName(QStringLiteral("pollCard"));
    // Named for its poll, so that "Copy Link", "Open" and "Delete poll" say which one.
    AccessibleRole::makeGroup(this, poll.title);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    auto *header = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("pollTitle"));
    m_title->setFont(Style::headline());
    header->addWidget(m_title, 1);
    m_minutes->setObjectName(QStringLiteral("pollMinutes"));
    m_minutes->setTextFormat(Qt::PlainText);
    m_minutes->setFont(Style::caption());
    Style::setForeground(m_minutes, Style::secondaryText);
    header->addWidget(m_minutes);
    stack->addLayout(header);

    m_options->setContentsMargins(0, 0, 0, 0);
    m_options->setSpacing(10);
    stack->addLayout(m_options);

    m_voters->setObjectName(QStringLiteral("pollVoters"));
    m_voters->setTextFormat(Qt::PlainText);
    m_voters->setWordWrap(true);
    m_voters->setFont(Style::caption());
    Style::setForeground(m_voters, Style::secondaryText);
    stack->addWidget(m_voters);

    auto *footer = new QHBoxLayout;
    auto *copy = smallButton(QStringLiteral("Copy Link"), QStringLiteral("link"), this);
    copy->setObjectName(QStringLiteral("copyPollLink"));
    auto *open = smallButton(QStringLiteral("Open"), QStringLiteral("safari"), this);
    open->setObjectName(QStringLiteral("openPoll"));
    QPushButton *trash = m_trash;
    trash->setObjectName(QStringLiteral("deletePoll"));
    trash->setIcon(Icons::icon(QStringLiteral("trash"), Style::red()));
    trash->setAccessibleName(QStringLiteral("Delete poll"));
    trash->setToolTip(QStringLiteral("Delete poll"));
    trash->setCursor(Qt::PointingHandCursor);
    footer->addWidget(copy);
    footer->addWidget(open);
    footer->addStretch();
    footer->addWidget(trash);
    stack->addLayout(footer);

    // A QPointer becomes null once the model object is destroyed; the button lambdas test it
    // before calling the model.
    QPointer<AppModel> guarded = model;
    connect(copy, &QPushButton::clicked, this, [this, guarded] {
        if (!guarded)
            return;
        guarded->copyText(url(), QStringLiteral("Poll link copied"));
    });
    connect(open, &QPushButton::clicked, this, [this, guarded] {
        // The desktop seam opens only absolute http(s) addresses.
        const QUrl address(url());
        // An address that fails to parse is not handed to the desktop.
        if (guarded && address.isValid())
            guarded->desktop().open(address);
    });
    connect(trash, &QPushButton::clicked, this, &PollCard::deleteRequested);

    m_title->setFullText(poll.title);
    // For example 30 minutes reads "30 min"; setPoll repeats this and the two lines below.
    m_minutes->setText(QStringLiteral("%1 min").arg(poll.minutes));
    m_voters->setText(PollsLogic::votersLine(poll.voters));
    updateRows();
}

QString PollCard::url() const
{
    return PollsLogic::link(m_model->baseURL(), m_poll.id);
}

void PollCard::setCanDelete(bool can)
{
    m_trash->setEnabled(can);
}

void PollCard::setPoll(const Poll &poll)
{
    // A snapshot often repeats the same poll; equal data leaves labels and rows untouched.
    if (poll == m_poll)
        return;
    m_poll = poll;
    // Keeps the group's accessible name, set by makeGroup in the constructor, matching the new
    // title.
    setAccessibleName(poll.title);
    m_title->setFullText(poll.title);
    m_minutes->setText(QStringLiteral("%1 min").arg(poll.minutes));
    m_voters->setText(PollsLogic::votersLine(poll.voters));
    updateRows();
}

void PollCard::updateRows()
{
    // At least 1, so bars of options with no votes are measured against a non-zero top.
    const qint64 top = PollsLogic::topCount(m_poll);
    const QList<Poll::Option> &options = m_poll.options;
    QList<QDateTime> starts;
    for (const Poll::Option &option : options)
        starts.append(option.start);
    // Rows are keyed by start time: the first lambda builds the row widget for a new time at index
    // i, the second sets the votes shown by the row at index i.
    m_rows.sync(
        starts, [this, &options](qsizetype i) { return new OptionRowWidget(options.at(i).start, this); },
        [&options, top](QWidget *widget, qsizetype i) {
            // The cast relies on the factory above being the only source of row widgets.
            const PollCard::OptionRow &row = static_cast<OptionRowWidget *>(widget)->parts;
            row.bar->setVotes(options.at(i).votes, top);
            row.count->setText(QString::number(options.at(i).votes));
            // Rebuilt from the current date and count texts, e.g. "Fri, Dec 18, 9:00 AM" and "2"
            // give "Fri, Dec 18, 9:00 AM, 2".
            row.row->setAccessibleName(row.date->text() + QStringLiteral(", ") + row.count->text());
        });
}

// Copies of the parts; the widget pointers in them stay owned by the row widgets.
QList<PollCard::OptionRow> PollCard::optionRows() const
{
    QList<OptionRow> rows;
    for (QWidget *widget : m_rows.widgets())
        rows.append(static_cast<OptionRowWidget *>(widget)->parts);
    return rows;
}
