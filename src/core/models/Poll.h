/*
 * Declares a poll with its nested time options as value types with field-wise equality, JSON
 * conversion and hashing.
 */
#pragma once

#include "core/api/JSON.h"

#include <QList>
#include <QStringList>

// A group poll; identified by `id`.
struct Poll {
    struct Option {
        QDateTime start;
        // Vote count for this start time; zero on a default-built option.
        qint64 votes = 0;

        bool operator==(const Option &) const = default;

        static Option fromJson(const QJsonValue &value, const JSON::Path &path = {});
        QJsonObject toJson() const;
    };

    QString id;
    QString title;
    qint64 minutes = 0;
    bool booked = false;
    QStringList voters;
    QList<Option> options;

    bool operator==(const Poll &) const = default;

    static Poll fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const Poll::Option &option, size_t seed = 0) noexcept;
size_t qHash(const Poll &poll, size_t seed = 0) noexcept;
