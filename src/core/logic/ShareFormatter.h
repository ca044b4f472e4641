#pragma once

#include "core/models/Slot.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Ready-to-paste text offering a few open times.
namespace ShareFormatter {

// The sentence is English; the dates follow `locale` in `timeZone`. The zone's
// name is its daylight or standard short name at `now` (the current time when
// not given), not at the slots' times.
QString text(const QList<Slot> &slots, const QString &typeTitle, qint64 minutes, const QString &link,
             const QTimeZone &timeZone, const QLocale &locale, const QDateTime &now = QDateTime());

} // namespace ShareFormatter
