#include "ui/polls/PollCard.h"

#include "app/AppModel.h"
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

QPushButton *smallButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setIcon(Icons::icon(symbol));
    button->setFont(Style::callout());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

PollCard::PollCard(AppModel *model, const Poll &poll, QWidget *parent)
    : Card(parent)
    , m_model(model)
    , m_poll(poll)
    , m_title(new ElidedLabel(this))
    , m_minutes(new QLabel(this))
    , m_options(new QVBoxLayout)
    , m_voters(new QLabel(this))
{
    setObjectName(QStringLiteral("pollCard"));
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
    Style::setForeground(m_minutes, Style::secondaryText(this));
    header->addWidget(m_minutes);
    stack->addLayout(header);

    m_options->setContentsMargins(0, 0, 0, 0);
    m_options->setSpacing(10);
    stack->addLayout(m_options);

    m_voters->setObjectName(QStringLiteral("pollVoters"));
    m_voters->setTextFormat(Qt::PlainText);
    m_voters->setWordWrap(true);
    m_voters->setFont(Style::caption());
    Style::setForeground(m_voters, Style::secondaryText(this));
    stack->addWidget(m_voters);

    auto *footer = new QHBoxLayout;
    auto *copy = smallButton(QStringLiteral("Copy Link"), QStringLiteral("link"), this);
    copy->setObjectName(QStringLiteral("copyPollLink"));
    auto *open = smallButton(QStringLiteral("Open"), QStringLiteral("safari"), this);
    open->setObjectName(QStringLiteral("openPoll"));
    auto *trash = new QPushButton(this);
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

    QPointer<AppModel> guarded = model;
    connect(copy, &QPushButton::clicked, this, [this, guarded] {
        if (!guarded)
            return;
        AppModel::copy(url());
        guarded->toast(QStringLiteral("Poll link copied"));
    });
    connect(open, &QPushButton::clicked, this, [this, guarded] {
        // The desktop seam opens only absolute http(s) addresses.
        const QUrl address(url());
        if (guarded && address.isValid())
            guarded->desktop().open(address);
    });
    connect(trash, &QPushButton::clicked, this, &PollCard::deleteRequested);

    m_title->setFullText(poll.title);
    m_minutes->setText(QStringLiteral("%1 min").arg(poll.minutes));
    m_voters->setText(PollsLogic::votersLine(poll.voters));
    updateRows();
}

QString PollCard::url() const
{
    return PollsLogic::link(m_model->baseURL(), m_poll.id);
}

void PollCard::setPoll(const Poll &poll)
{
    if (poll == m_poll)
        return;
    m_poll = poll;
    m_title->setFullText(poll.title);
    m_minutes->setText(QStringLiteral("%1 min").arg(poll.minutes));
    m_voters->setText(PollsLogic::votersLine(poll.voters));
    updateRows();
}

PollCard::OptionRow PollCard::makeRow(const QDateTime &start)
{
    OptionRow r;
    r.start = start;
    r.row = new QWidget(this);
    r.row->setObjectName(QStringLiteral("pollOption"));
    auto *layout = new QHBoxLayout(r.row);
    layout->setContentsMargins(0, 0, 0, 0);
    r.date = new QLabel(r.row);
    r.date->setTextFormat(Qt::PlainText);
    r.date->setFont(Style::callout());
    r.date->setFixedWidth(150);
    r.date->setText(PollsLogic::optionText(start));
    layout->addWidget(r.date);
    r.bar = new VoteBar(r.row);
    layout->addWidget(r.bar, 1);
    r.count = new QLabel(r.row);
    r.count->setTextFormat(Qt::PlainText);
    r.count->setFont(Style::callout());
    r.count->setFixedWidth(22);
    r.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(r.count);
    return r;
}

void PollCard::updateRows()
{
    const qint64 top = PollsLogic::topCount(m_poll);
    // Rows are kept by their start time: a vote changes one row, not the list.
    QList<OptionRow> rows;
    QList<OptionRow> old = m_rows;
    for (const Poll::Option &option : std::as_const(m_poll.options)) {
        const auto found = std::find_if(old.begin(), old.end(), [&](const OptionRow &r) { return r.start == option.start; });
        OptionRow row;
        if (found != old.end()) {
            row = *found;
            old.erase(found);
        } else {
            row = makeRow(option.start);
        }
        m_options->insertWidget(int(rows.size()), row.row);
        row.bar->setVotes(option.votes, top);
        row.count->setText(QString::number(option.votes));
        row.row->setAccessibleName(row.date->text() + QStringLiteral(", ") + row.count->text());
        rows.append(row);
    }
    for (const OptionRow &gone : std::as_const(old)) {
        m_options->removeWidget(gone.row);
        gone.row->hide();
        gone.row->deleteLater();
    }
    m_rows = rows;
}
