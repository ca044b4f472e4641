#pragma once

#include "core/models/Answer.h"
#include "core/models/BookingStatus.h"

#include <QList>
#include <QUrl>

// One meeting a guest booked; identified by `id`.
struct Booking {
    QString id;
    QString type;
    QDateTime start;
    QDateTime end;
    QString name;
    QString email;
    QString tz;
    std::optional<QString> notes;
    BookingStatus status;
    std::optional<QString> meet;
    std::optional<bool> inCalendar;
    std::optional<QDateTime> created;
    std::optional<QDateTime> updated;
    std::optional<bool> noShow;
    std::optional<QList<Answer>> answers;

    Booking() = default;
    // Every field but `inCalendar`, which starts as none.
    Booking(QString id, QString type, QDateTime start, QDateTime end, QString name, QString email, QString tz,
            std::optional<QString> notes, BookingStatus status, std::optional<QString> meet,
            std::optional<QDateTime> created, std::optional<QDateTime> updated, std::optional<bool> noShow,
            std::optional<QList<Answer>> answers);

    // Pending or confirmed.
    bool isActive() const;
    // The meeting link, only when it is an absolute http(s) address with a host:
    // the app opens it, and any other scheme would reach other URL handlers.
    std::optional<QUrl> meetURL() const;

    bool operator==(const Booking &) const = default;

    static Booking fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const Booking &booking, size_t seed = 0) noexcept;
