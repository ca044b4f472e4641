#pragma once

#include "core/models/Booking.h"

#include <QList>

#include <iterator>

// Some of a list's bookings, by position, in the order of the positions. It
// keeps the list alive and shares it: copying a selection copies no booking.
// Where a QList<Booking> is needed it converts to one (that copies).
class BookingSelection {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Booking;
        using difference_type = qsizetype;
        using pointer = const Booking *;
        using reference = const Booking &;

        const_iterator() = default;
        const_iterator(const BookingSelection *selection, qsizetype i) : m_selection(selection), m_i(i) {}
        reference operator*() const { return m_selection->at(m_i); }
        pointer operator->() const { return &m_selection->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_i;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }

    private:
        const BookingSelection *m_selection = nullptr;
        qsizetype m_i = 0;
    };
    using value_type = Booking;

    BookingSelection() = default;
    // `positions[from]` up to `positions[from + count]` of `source`.
    BookingSelection(QList<Booking> source, QList<qsizetype> positions, qsizetype from = 0, qsizetype count = -1);

    qsizetype size() const { return m_count; }
    qsizetype count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const Booking &at(qsizetype i) const { return m_source.at(m_positions.at(m_from + i)); }
    const Booking &operator[](qsizetype i) const { return at(i); }
    const Booking &first() const { return at(0); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // `count` members from `from` on, sharing the same list and positions.
    BookingSelection mid(qsizetype from, qsizetype count) const;
    QList<Booking> toList() const;
    operator QList<Booking>() const { return toList(); }

private:
    QList<Booking> m_source;
    QList<qsizetype> m_positions;
    qsizetype m_from = 0;
    qsizetype m_count = 0;
};
