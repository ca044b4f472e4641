#pragma once

#include "core/models/Booking.h"

#include <QStringList>

// The identifiers of `list`, in its order: what a list comparison shows on failure.
inline QStringList ids(const QList<Booking> &list)
{
    QStringList out;
    for (const Booking &b : list)
        out.append(b.id);
    return out;
}
