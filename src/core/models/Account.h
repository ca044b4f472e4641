/*
 * Declares the signed-in host's record with a nested Google connection state and a list of links,
 * each with defaulted equality, JSON conversion and a matching qHash.
 */
#pragma once

#include "core/api/JSON.h"

#include <QList>

// The signed-in host.
struct Account {
    // Connection state for Google; `lastError` is kept only as the text read.
    struct Google {
        bool connected = false;
        std::optional<QString> email;
        std::optional<QString> lastError;

        bool operator==(const Google &) const = default;

        static Google fromJson(const QJsonValue &value, const JSON::Path &path = {});
        QJsonObject toJson() const;
    };

    // One link entry of title, length in minutes and address, all required when decoded.
    struct Link {
        QString title;
        qint64 minutes = 0;
        QString url;

        bool operator==(const Link &) const = default;

        static Link fromJson(const QJsonValue &value, const JSON::Path &path = {});
        QJsonObject toJson() const;
    };

    qint64 id = 0;
    QString email;
    std::optional<QString> name;
    std::optional<QString> handle;
    std::optional<QString> base;
    std::optional<Google> google;
    // None and an empty list are kept apart, so a round trip preserves which one was read.
    std::optional<QList<Link>> links;

    bool operator==(const Account &) const = default;

    static Account fromJson(const QJsonValue &value, const JSON::Path &path = {});
    // A whole document, read straight from its bytes; the same result as fromJson.
    static Account decode(const QByteArray &bytes);
    QJsonObject toJson() const;
};

size_t qHash(const Account::Google &google, size_t seed = 0) noexcept;
size_t qHash(const Account::Link &link, size_t seed = 0) noexcept;
size_t qHash(const Account &account, size_t seed = 0) noexcept;
