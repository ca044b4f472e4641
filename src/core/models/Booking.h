#pragma once

#include "core/models/Answer.h"
#include "core/models/BookingStatus.h"

#include <QList>
#include <QSharedDataPointer>
#include <QUrl>

struct BookingDetails;

// One meeting a guest booked; identified by `id`.
// `notes`, `created`, `updated` and `answers` are read only by the detail
// view, the search and the change tracker, and most bookings lack most of
// them: they live in one shared block behind accessors, so a booking without
// them costs a null pointer and a copy shares them.
struct Booking {
    QString id;
    QString type;
    QDateTime start;
    QDateTime end;
    QString name;
    QString email;
    QString tz;
    BookingStatus status;
    std::optional<QString> meet;
    std::optional<bool> inCalendar;
    std::optional<bool> noShow;

    Booking();
    // Every field but `inCalendar`, which starts as none.
    Booking(QString id, QString type, QDateTime start, QDateTime end, QString name, QString email, QString tz,
            std::optional<QString> notes, BookingStatus status, std::optional<QString> meet,
            std::optional<QDateTime> created, std::optional<QDateTime> updated, std::optional<bool> noShow,
            std::optional<QList<Answer>> answers);
    Booking(const Booking &);
    Booking(Booking &&) noexcept;
    Booking &operator=(const Booking &);
    Booking &operator=(Booking &&) noexcept;
    ~Booking();

    const std::optional<QString> &notes() const;
    const std::optional<QDateTime> &created() const;
    const std::optional<QDateTime> &updated() const;
    const std::optional<QList<Answer>> &answers() const;
    void setNotes(std::optional<QString> notes);
    void setCreated(std::optional<QDateTime> created);
    void setUpdated(std::optional<QDateTime> updated);
    void setAnswers(std::optional<QList<Answer>> answers);

    // Pending or confirmed.
    bool isActive() const;
    // The meeting link, only when it is an absolute http(s) address with a host:
    // the app opens it, and any other scheme would reach other URL handlers.
    std::optional<QUrl> meetURL() const;

    bool operator==(const Booking &other) const;

    static Booking fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;

private:
    BookingDetails &details();
    template <class T>
    void setDetail(std::optional<T> BookingDetails::*field, std::optional<T> value);
    // Null while all four are none.
    QSharedDataPointer<BookingDetails> m_details;
};

size_t qHash(const Booking &booking, size_t seed = 0) noexcept;
