#pragma once

#include "core/models/MeetingLocation.h"

#include <QStringList>

// A kind of meeting guests can book. Decoded tolerantly: only `slug` is required.
struct EventType {
    QString id;
    QString slug;
    QString title = QStringLiteral("Meeting");
    qint64 minutes = 30;
    qint64 bufferBefore = 0;
    qint64 bufferAfter = 0;
    QString colorHex = QStringLiteral("#0A84FF");
    bool isActive = true;
    QString description;
    MeetingLocation location = MeetingLocation::meet;
    QString locationDetail;
    QStringList questions;

    EventType() = default;
    EventType(QString id, QString slug, QString title, qint64 minutes, qint64 bufferBefore, qint64 bufferAfter,
              QString colorHex, bool isActive, QString description, MeetingLocation location,
              QString locationDetail, QStringList questions);

    bool operator==(const EventType &) const = default;

    // Key texts, in field order.
    static const QStringList &codingKeys();
    // A fresh upper-case UUID text of 36 characters.
    static QString newID();
    // The id of a document that carries none: an upper-case UUID text fixed by
    // the document's content.
    static QString derivedID(const QJsonObject &document);

    static EventType fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const EventType &type, size_t seed = 0) noexcept;
