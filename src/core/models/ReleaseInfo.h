#pragma once

#include "core/api/JSON.h"

#include <QStringList>

// One release of the application, as the release feed describes it.
struct ReleaseInfo {
    QString version;
    std::optional<QString> build;
    qint64 size = 0;
    QString filename;
    std::optional<QStringList> notes;
    // The release's download page.
    std::optional<QString> url;

    static ReleaseInfo fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};
