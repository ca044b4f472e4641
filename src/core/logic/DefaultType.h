#pragma once

#include "core/models/EventType.h"

#include <QList>
#include <QString>

// The event type a new share or poll starts with.
namespace DefaultType {

// The first type of exactly 30 minutes, else the first type, else empty.
QString defaultTypeSlug(const QList<EventType> &activeTypes);

} // namespace DefaultType
