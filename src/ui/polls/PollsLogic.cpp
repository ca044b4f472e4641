/*
 * Small widget-free rules shared by the poll cards, vote bars, the new-poll sheet and the polls
 * page.
 */
#include "ui/polls/PollsLogic.h"

#include "core/logic/DateText.h"

#include <algorithm>

namespace PollsLogic {

qint64 topCount(const Poll &poll)
{
    // Starting at 1 makes a poll with no options or no votes give 1; options with 3 and 5 votes
    // give 5.
    qint64 top = 1;
    for (const Poll::Option &option : poll.options)
        top = std::max(top, option.votes);
    return top;
}

qreal barWidth(qreal available, qint64 votes, qint64 top)
{
    // Example: 200 available, 2 of 5 votes gives 80; 0 votes gives 0, which the next line raises
    // to the 4-unit minimum, as it does when top is 0 or less.
    const qreal width = top > 0 ? available * qreal(votes) / qreal(top) : 0;
    return width <= minimumBarWidth ? minimumBarWidth : width;
}

bool leads(qint64 votes, qint64 top)
{
    return top > 0 && votes == top;
}

QString votersLine(const QStringList &voters)
{
    if (voters.isEmpty())
        return QStringLiteral("No votes yet");
    return QStringLiteral("Voters: ") + voters.join(QStringLiteral(", "));
}

QString optionText(const QDateTime &start, const QLocale &locale, const QTimeZone &zone)
{
    return DateText::fromSkeleton(start, QStringLiteral("EEEMMMdjmm"), locale, zone);
}

QString link(const QUrl &base, const QString &id)
{
    // Without encoding, an id holding "/", "?", "#" or a blank would name another page or break the address.
    return base.toString() + QStringLiteral("/poll/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool canCreate(const QString &title, const QString &type, bool canAct)
{
    return canAct && !title.isEmpty() && !type.isEmpty();
}

QString deleteQuestion(const QString &title)
{
    return QStringLiteral("Delete \u201C") + title + QStringLiteral("\u201D?");
}

} // namespace PollsLogic
