#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>

// The service's starting state: a plausible host account built around `now`,
// the same for every start on the same day.
struct DemoData {
    QJsonObject account;
    QJsonObject settings;
    QJsonObject google;
    QList<QJsonObject> bookings; // ordered by start
    QList<QJsonObject> polls;

    static DemoData make(const QDateTime &now, const QString &base);
};

// Whole-second UTC text with "Z"; the form the service writes dates in.
QString wireDate(const QDateTime &date);
// With milliseconds, as the service stamps changes.
QString wireDateMs(const QDateTime &date);
