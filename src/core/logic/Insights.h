#pragma once

#include "core/models/Booking.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

// Statistics of the insights page, computed from bookings in one pass.
struct Insights {
    // Week boundaries from the locale's first day of the week; weekdays and
    // hours in the time zone.
    struct Calendar {
        QLocale locale;
        QTimeZone timeZone;

        // The system's locale and time zone.
        static Calendar current();

        // First instant of the week holding `date`; none when the zone cannot place it.
        std::optional<QDateTime> startOfWeek(const QDateTime &date) const;
        // 1 = Sunday ... 7 = Saturday.
        int weekday(const QDateTime &date) const;
        int hour(const QDateTime &date) const;
    };

    struct Week {
        QDateTime start;
        qint64 count = 0;

        QDateTime id() const { return start; }
        bool operator==(const Week &) const = default;
    };

    struct Cell {
        int weekday = 1;
        int hour = 0;
        qint64 count = 0;

        QString id() const { return QStringLiteral("%1-%2").arg(weekday).arg(hour); }
        bool operator==(const Cell &) const = default;
    };

    qint64 total = 0;
    qint64 confirmed = 0;
    qint64 cancelled = 0;
    qint64 noShows = 0;
    qint64 upcoming = 0;
    QList<Week> weeks;
    QList<Cell> heatmap;
    QList<std::pair<QString, qint64>> byType;
    std::optional<int> busiestDay;
    std::optional<int> busiestHour;

    double cancelRate() const { return total == 0 ? 0.0 : double(cancelled) / double(total); }
    // Can exceed 1: every no-show counts, but only ended confirmed bookings.
    double noShowRate() const { return confirmed == 0 ? 0.0 : double(noShows) / double(confirmed); }

    // Equal when the page's main figures agree; the other fields follow from the same data.
    bool operator==(const Insights &other) const
    {
        return total == other.total && weeks == other.weeks && heatmap == other.heatmap
            && cancelled == other.cancelled && noShows == other.noShows;
    }

    static Insights compute(const QList<Booking> &bookings, const QDateTime &now, qint64 weeks,
                            const Calendar &calendar);
};
