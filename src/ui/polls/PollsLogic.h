#pragma once

#include "core/models/Poll.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

// What the polls page and the new-poll sheet decide, apart from any widget.
namespace PollsLogic {

// Bars never shrink below this, so a time without votes still shows a sliver.
constexpr qreal minimumBarWidth = 4;

// The largest vote count of the poll, at least 1 (also without options).
qint64 topCount(const Poll &poll);
// The width of a bar of `votes` out of `top` within `available`.
qreal barWidth(qreal available, qint64 votes, qint64 top);
// Every time tied for the top count leads; no votes at all lead nothing.
bool leads(qint64 votes, qint64 top);
// "Voters: Ann, Bo", or "No votes yet".
QString votersLine(const QStringList &voters);
// The option's time as the locale writes a short weekday, month, day and clock time.
QString optionText(const QDateTime &start, const QLocale &locale = QLocale(),
                   const QTimeZone &zone = QTimeZone::systemTimeZone());
// The poll's public page: the service address, "/poll/" and the id as one
// percent-encoded path segment (a plain id reads unchanged).
QString link(const QUrl &base, const QString &id);
// Plain emptiness: a title of blanks counts as filled. Never while the model
// cannot act for the account in use: the poll would go for whoever it turns out to be.
bool canCreate(const QString &title, const QString &type, bool canAct);
// "Delete “<title>”?"
QString deleteQuestion(const QString &title);

} // namespace PollsLogic
