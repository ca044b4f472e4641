/*
 * Holds the whole source list and a list of positions, and reads each member through the
 * positions, offset by m_from; mid narrows that window without copying bookings, and toList copies
 * them out.
 */
#include "app/BookingSelection.h"

BookingSelection::BookingSelection(QList<Booking> source, QList<qsizetype> positions, qsizetype from, qsizetype count)
    : m_source(std::move(source)), m_positions(std::move(positions)), m_from(from),
      m_count(count < 0 ? m_positions.size() - from : count)
{
}

BookingSelection BookingSelection::mid(qsizetype from, qsizetype count) const
{
    BookingSelection part = *this;
    part.m_from = m_from + from;
    part.m_count = count;
    return part;
}

QList<Booking> BookingSelection::toList() const
{
    QList<Booking> list;
    list.reserve(m_count);
    for (const Booking &booking : *this)
        list.append(booking);
    return list;
}
