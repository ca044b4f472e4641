/*
 * Chooses a starting event-type slug by scanning once for a 30-minute type, falling back to the
 * first.
 */
#include "core/logic/DefaultType.h"

namespace DefaultType {

QString defaultTypeSlug(const QList<EventType> &activeTypes)
{
    for (const EventType &type : activeTypes) {
        if (type.minutes == 30)
            return type.slug;
    }
    return activeTypes.isEmpty() ? QString() : activeTypes.first().slug;
}

} // namespace DefaultType
