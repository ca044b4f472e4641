#pragma once

#include "core/api/JSON.h"

#include <QStringList>

// A release description of the library's interface; nothing in the app reads it.
struct ReleaseInfo {
    QString version;
    std::optional<QString> build;
    qint64 size = 0;
    QString filename;
    std::optional<QStringList> notes;

    static ReleaseInfo fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};
