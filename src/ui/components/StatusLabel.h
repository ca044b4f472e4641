#pragma once

#include "core/models/Booking.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// The status text and colour a booking carries in lists and the detail.
struct StatusLabel {
    QString text;
    QColor color;
};

// Nothing for an active booking that has not ended yet.
std::optional<StatusLabel> statusLabel(const Booking &booking, const QDateTime &now);
