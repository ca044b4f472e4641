/*
 * Declares an answer of two texts with defaulted equality, JSON conversion and a qHash over both.
 */
#pragma once

#include "core/api/JSON.h"

// One answered booking question.
struct Answer {
    QString q;
    QString a;

    bool operator==(const Answer &) const = default;

    static Answer fromJson(const QJsonValue &value, const JSON::Path &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const Answer &answer, size_t seed = 0) noexcept;
